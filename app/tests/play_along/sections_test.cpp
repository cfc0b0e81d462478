// Sections, the selected loop section and the scrubbers' look-ups.
#include "play_along_fixture.h"

#include "models/play_along/section_loops.h"

#include <algorithm>

namespace kadenzo::test
{
namespace
{

// The song's sections on their own, and the session that sends the looped
// section to the library.
class SectionsTest : public PlayAlongFixture
{
protected:
    // Verse, chorus, verse of 10 s each from 0 s, with a verse fill, a
    // groove, a transition and the sheet music's markers among drum notes.
    const std::vector<SongNote> structuredSong{
        {0, 20.0, 10.0, 4, 3},  // verse (ends last of the markers)
        {1, 0.0, 10.0, 4, 1},   // verse
        {2, 5.0, 2.0, 6, 1},    // verse fills
        {3, 10.0, 10.0, 10, 2}, // chorus
        {4, 10.0, 4.0, 11, 2},  // chorus groove
        {5, 30.0, 1.0, 25, 1},  // transition
        {6, 31.0, 1.0, 28, 1},  // counted as a section start
        {7, 31.0, 1.0, 29, 1},  // sheet-music marker only
        {8, 0.0, 0.1, 0, 1},    // sheet-music marker only
        {9, 1.0, 0.1, 38, 90},  // snare
    };

    void postStructuredSong()
    {
        startSession();
        postSong(structuredSong, {{0.0, 4, 4}}, {{0.0, 120.0}});
    }

    // The song as the session holds it once streamed: in time order.
    void setSong(const std::vector<SongNote>& notes)
    {
        song.clear();
        for (const SongNote& n : notes)
        {
            song.append(Midi{song.size(), n.time, n.duration, n.note, n.velocity, n.index});
        }
        std::stable_sort(song.begin(), song.end(),
                         [](const Midi& a, const Midi& b) { return a.timestamp < b.timestamp; });
        sections.invalidate();
    }

    QList<std::int64_t> notesOf(const QList<Midi>& events)
    {
        QList<std::int64_t> notes;
        for (const Midi& event : events)
        {
            notes.append(event.note);
        }
        return notes;
    }

    QList<Midi> song;
    SectionLoops sections{song};
};

TEST_F(SectionsTest, SectionStartsTransitionsAndSheetMusicMarkers)
{
    setSong(structuredSong);
    EXPECT_EQ(notesOf(sections.sections()), (QList<std::int64_t>{4, 10, 4, 28}));
    EXPECT_EQ(notesOf(sections.transitions()), QList<std::int64_t>{25});
    EXPECT_EQ(notesOf(sections.sheetMusicMarkers()), (QList<std::int64_t>{4, 0, 10, 4, 29}));
    ASSERT_TRUE(sections.loopMarker(4, 3).has_value());
    EXPECT_EQ(sections.loopMarker(4, 3)->timestamp, 20.0);
    EXPECT_FALSE(sections.loopMarker(4, 2).has_value());
}

TEST_F(SectionsTest, LabelsLetterEachKindOfSection)
{
    setSong(structuredSong);
    const QList<Midi> starts = sections.sections();
    EXPECT_EQ(sections.label(starts, texts), "");
    const char* const labels[] = {"A Verse", "B Chorus", "A Verse"};
    for (int i = 0; i < 3; ++i)
    {
        sections.toggle(starts[i]);
        EXPECT_EQ(sections.label(starts, texts), QString::fromLatin1(labels[i])) << i;
    }
    sections.toggle(*sections.loopMarker(6, 1));
    EXPECT_EQ(sections.label(starts, texts), "Verse Fills");
    sections.toggle(sections.transitions().first());
    EXPECT_EQ(sections.label(starts, texts), "Transition");
}

TEST_F(SectionsTest, SelectingASectionTwiceLoopsItThenClearsTheLoop)
{
    postStructuredSong();
    const Midi chorus = model->getMidiSections()[1];
    const int before = notifications;
    model->changeMidiSection(chorus);
    EXPECT_EQ(model->selectedSection(), chorus);
    model->changeMidiSection(chorus);
    EXPECT_FALSE(model->selectedSection().has_value());
    EXPECT_EQ(notifications, before + 2);
    EXPECT_EQ(usageEvents, (QStringList{"section_loop_changed(0)", "section_loop_changed(0)"}));
    const auto sent = nativeCalls("setSongSection");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].values, (std::vector<FakeValue>{realValue(10.0), realValue(10.0)}));
    EXPECT_EQ(sent[1].values, (std::vector<FakeValue>{realValue(0.0), realValue(0.0)}));
}

TEST_F(SectionsTest, TimestampForAFractionIsTheStartOfItsSection)
{
    setSong(structuredSong);
    // The song's sections end with the one at 31 s lasting 1 s: 32 s.
    const std::pair<double, double> cases[] = {
        {0.0, 0.0},          // at the very start: no section holds it strictly
        {22.0 / 32.0, 20.0}, // inside the third section
        {12.0 / 32.0, 10.0}, // inside the second
        {10.0 / 32.0, 0.0},  // exactly on a boundary
        {31.5 / 32.0, 31.0}, {1.0, 0.0},
    };
    for (const auto& [fraction, start] : cases)
    {
        EXPECT_EQ(SectionLoops::timestampForValue(sections.sections(), fraction), start) << fraction;
    }
}

TEST_F(SectionsTest, BigScrubberOffset)
{
    // Five sections of 10 s from 5 s on.
    std::vector<SongNote> notes;
    for (int i = 0; i < 5; ++i)
    {
        notes.push_back({i, 5.0 + 10.0 * i, 10.0, 1 + 3 * i, 1});
    }
    setSong(notes);
    const double width = 600.0;
    const std::pair<double, double> cases[] = {
        {50.0, 640.0},                        // middle of the fifth: min(640, 880)
        {10.0, 140.0},                        // middle of the first: its inner offset
        {20.0, 280.0 - 80.0 + 140.0 - 300.0}, // middle of the second, centred
        {4.99, 0.0},                          // before the first
        {55.0, 0.0},                          // after the last
    };
    for (const auto& [position, offset] : cases)
    {
        EXPECT_DOUBLE_EQ(SectionLoops::bigScrubberPosition(sections.sections(), position, width), offset)
            << position;
    }
}

TEST_F(SectionsTest, NoSectionsGiveZeroes)
{
    setSong({{0, 1.0, 0.1, 38, 90}});
    EXPECT_TRUE(sections.sections().isEmpty());
    EXPECT_EQ(SectionLoops::timestampForValue(sections.sections(), 0.5), 0.0);
    EXPECT_EQ(SectionLoops::bigScrubberPosition(sections.sections(), 1.0, 600.0), 0.0);
}

} // namespace
} // namespace kadenzo::test
