// The quantiser's decision tables: a song's notes in, notation items out.
// Note times are given as positions in whole notes at 120 bpm (a whole
// note lasts 2 s), so each case reads as written music.
#include "play_along_fixture.h"

#include "models/state/sheet_music_quantiser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kadenzo::test
{
namespace
{

constexpr double kBpm = 120.0;
// At 120 bpm a quarter note lasts 0.5 s, so 240 / 120 gives the 2 s of four quarters.
constexpr double kWhole = 240.0 / kBpm; // seconds of a whole note

struct In
{
    double position; // whole notes from the song start
    int note;
};

// One expected item. Durations and positions are in whole notes, positions count from the start of
// the item's own bar, and bars count from 0. Beats count from 0 in 4/4 and 3/4, but from 1 in the
// 6/8 and 12/8 cases with notes, where a beat spans 0.375: in 12/8, position 0.375 is beat 2 and
// 1.125 is beat 4.
struct Out
{
    char type; // 'n' note, 'r' rest
    double duration;
    double position;
    int bar;
    int beat;
    int note = 0; // 0 for rests
    bool flam = false;
};

struct Case
{
    std::string name;
    // Signature times are in seconds already, unlike the positions below, which quantise scales.
    std::vector<TimeSignature> signatures;
    // The last entry closes the last bar, so 0.0 and 1.0 describe one bar, and three entries
    // describe two.
    std::vector<double> barStarts; // whole notes
    std::vector<In> notes;
    std::vector<Out> expected;
};

// Runs one case through the quantiser. Note positions and bar starts are scaled to seconds, so
// 0.25 becomes 0.5 s, while signatures pass through unchanged. The tempo function ignores its
// argument, which keeps the whole song at 120 bpm.
QList<SheetMusicItem> quantise(const Case& c)
{
    QList<Midi> events;
    for (const In& in : c.notes)
    {
        Midi event;
        // Events compare by index alone, so numbering them by their place in the list keeps the
        // notes of a chord distinct.
        event.index = events.size();
        event.timestamp = in.position * kWhole;
        event.duration = 0.1;
        event.note = in.note;
        event.velocity = 90;
        events.append(event);
    }
    QList<TimeSignature> signatures(c.signatures.begin(), c.signatures.end());
    QList<double> starts;
    for (const double start : c.barStarts)
    {
        starts.append(start * kWhole);
    }
    return SheetMusicQuantiser::quantise(events, signatures, starts, [](double) { return kBpm; });
}

std::string describe(const QList<SheetMusicItem>& items)
{
    std::string text;
    for (const SheetMusicItem& item : items)
    {
        text += "  " + item.toString().toStdString() + "\n";
    }
    return text;
}

void expectItems(const Case& c)
{
    const QList<SheetMusicItem> items = quantise(c);
    // A differing count ends the case here, since the loop below could otherwise index past the
    // end of items. The assertion returns from expectItems but not from the caller's loop, so
    // later cases still run.
    ASSERT_EQ(items.size(), qsizetype(c.expected.size())) << c.name << "\n" << describe(items);
    for (std::size_t i = 0; i < c.expected.size(); ++i)
    {
        const Out& want = c.expected[i];
        const SheetMusicItem& got = items[qsizetype(i)];
        const std::string where = c.name + ", item " + std::to_string(i) + "\n" + describe(items);
        EXPECT_EQ(got.type, want.type == 'n' ? SheetMusicType::note : SheetMusicType::rest) << where;
        // The tolerance takes in values rounded to seven decimals: 5/24 written as 0.2083333 is
        // off by about 3e-8.
        EXPECT_NEAR(got.duration, want.duration, 1e-6) << where;
        EXPECT_NEAR(got.position, want.position, 1e-6) << where;
        EXPECT_EQ(got.bar, want.bar) << where;
        EXPECT_EQ(got.beat, want.beat) << where;
        // An item without a drum event reads as 0, the default in Out, so a rest that carried a
        // note would fail.
        EXPECT_EQ(got.midi ? int(got.midi->note) : 0, want.note) << where;
        EXPECT_EQ(got.flam, want.flam) << where;
    }
}

// Each signature starts at 0 s and so holds from the first bar on.
const TimeSignature k44{0.0, 4, 4};
const TimeSignature k34{0.0, 3, 4};
const TimeSignature k68{0.0, 6, 8};
const TimeSignature k128{0.0, 12, 8};

// Expected items stand in output order, which need not be time order: in the case with the late
// signature, the rest of bar 1 comes before the closing rests of bar 0. In the 7/48 case the first
// note takes 0.125, a rest of 1/48 reaches the second note, and that note runs 5/48 up to the beat
// at 0.25. A quarter rest and a half rest then complete the bar.
TEST(SheetMusicQuantiser, DecisionTable)
{
    // An empty bar gets a single rest of 1 in 6/8 and 3/4 as in 4/4, although those bars are 0.75
    // long. In the flam case the two 38s lie 0.02 apart, which is 0.04 s: the first carries the
    // flag and the second yields no item.
    const std::vector<Case> cases{
        {"4/4 hi-hat eighths, kick on 1 and 3",
         {k44},
         {0.0, 1.0},
         {{0.0, 42},
          {0.0, 36},
          {0.125, 42},
          {0.25, 42},
          {0.375, 42},
          {0.5, 42},
          {0.5, 36},
          {0.625, 42},
          {0.75, 42},
          {0.875, 42}},
         {{'n', 0.125, 0.0, 0, 0, 42},
          {'n', 0.125, 0.0, 0, 0, 36},
          {'n', 0.125, 0.125, 0, 0, 42},
          {'n', 0.125, 0.25, 0, 1, 42},
          {'n', 0.125, 0.375, 0, 1, 42},
          {'n', 0.125, 0.5, 0, 2, 42},
          {'n', 0.125, 0.5, 0, 2, 36},
          {'n', 0.125, 0.625, 0, 2, 42},
          {'n', 0.125, 0.75, 0, 3, 42},
          {'n', 0.125, 0.875, 0, 3, 42}}},
        {"a gap of 7/48: an eighth and the rest of the gap",
         {k44},
         {0.0, 1.0},
         {{0.0, 38}, {7.0 / 48.0, 38}},
         {{'n', 0.125, 0.0, 0, 0, 38},
          {'r', 7.0 / 48.0 - 0.125, 0.125, 0, 0},
          {'n', 0.25 - 7.0 / 48.0, 7.0 / 48.0, 0, 0, 38},
          {'r', 0.25, 0.25, 0, 1},
          {'r', 0.5, 0.5, 0, 2}}},
        {"a flam 0.02 apart: the grace note flagged, the main hit no item, the hi-hat not a flam",
         {k44},
         {0.0, 1.0},
         {{0.0, 42}, {0.0, 38}, {0.02, 38}, {0.25, 42}, {0.5, 42}, {0.75, 42}},
         {{'n', 0.25, 0.0, 0, 0, 42, false},
          {'n', 0.25, 0.0, 0, 0, 38, true},
          {'n', 0.25, 0.25, 0, 1, 42},
          {'n', 0.25, 0.5, 0, 2, 42},
          {'n', 0.25, 0.75, 0, 3, 42}}},
        {"a first note at 0.5: a half rest before it",
         {k44},
         {0.0, 1.0},
         {{0.5, 38}},
         {{'r', 0.5, 0.0, 0, 0}, {'n', 0.25, 0.5, 0, 2, 38}, {'r', 0.25, 0.75, 0, 3}}},
        {"3/4 with one note at 0: a quarter and two quarter rests",
         {k34},
         {0.0, 0.75},
         {{0.0, 36}},
         {{'n', 0.25, 0.0, 0, 0, 36}, {'r', 0.25, 0.25, 0, 1}, {'r', 0.25, 0.5, 0, 2}}},
        {"an empty 6/8 bar: a rest of 1", {k68}, {0.0, 0.75}, {}, {{'r', 1.0, 0.0, 0, 0}}},
        {"12/8, a gap of 0.25: an eighth and an eighth rest",
         {k128},
         {0.0, 1.5},
         {{0.0, 38}, {0.25, 38}},
         {{'n', 0.125, 0.0, 0, 1, 38},
          {'r', 0.125, 0.125, 0, 1},
          {'n', 0.125, 0.25, 0, 1, 38},
          {'r', 0.5, 0.375, 0, 2},
          {'r', 0.375, 1.125, 0, 4}}},
        {"6/8 chord at 0, next at 0.3125: two eighths and one set of rests",
         {k68},
         {0.0, 0.75},
         {{0.0, 38}, {0.0, 36}, {0.3125, 42}},
         {{'n', 0.125, 0.0, 0, 1, 38},
          {'n', 0.125, 0.0, 0, 1, 36},
          {'r', 0.125, 0.125, 0, 1},
          {'r', 0.0625, 0.25, 0, 1},
          {'n', 0.4375, 0.3125, 0, 1, 42}}},
        {"4/4, next note at 5/24: an eighth triplet, then rests of 1/24 and 1/12",
         {k44},
         {0.0, 1.0},
         {{0.0, 38}, {5.0 / 24.0, 38}},
         {{'n', 1.0 / 12.0, 0.0, 0, 0, 38},
          {'r', 1.0 / 24.0, 1.0 / 12.0, 0, 0},
          {'r', 1.0 / 12.0, 0.125, 0, 0},
          {'n', 1.0 / 24.0, 5.0 / 24.0, 0, 0, 38},
          {'r', 0.25, 0.25, 0, 1},
          {'r', 0.5, 0.5, 0, 2}}},
        {"notes after the last bar start are not notated",
         {k44},
         {0.0, 1.0},
         {{0.0, 38}, {1.25, 38}, {1.5, 38}},
         {{'n', 0.25, 0.0, 0, 0, 38}, {'r', 0.25, 0.25, 0, 1}, {'r', 0.5, 0.5, 0, 2}}},
        {"bars before the first signature use it",
         {{1.0 * kWhole, 3, 4}},
         {0.0, 0.75, 1.5},
         {{0.0, 36}},
         {{'n', 0.25, 0.0, 0, 0, 36},
          {'r', 1.0, 0.0, 1, 0},
          {'r', 0.25, 0.25, 0, 1},
          {'r', 0.25, 0.5, 0, 2}}},
        {"a first note just after the bar line stands on it",
         {k44},
         {0.0, 1.0},
         {{0.005, 38}, {0.25, 42}, {0.5, 42}, {0.75, 42}},
         {{'n', 0.25, 0.0, 0, 0, 38},
          {'n', 0.25, 0.25, 0, 1, 42},
          {'n', 0.25, 0.5, 0, 2, 42},
          {'n', 0.25, 0.75, 0, 3, 42}}},
        {"a song without drum notes: one whole-bar rest per bar",
         {k44},
         {0.0, 1.0, 2.0},
         {{0.0, 10}, {1.0, 29}},
         {{'r', 1.0, 0.0, 0, 0}, {'r', 1.0, 0.0, 1, 0}}},
        {"a dotted eighth and a sixteenth",
         {k44},
         {0.0, 1.0},
         {{0.0, 38}, {0.1875, 38}, {0.25, 38}, {0.5, 38}, {0.75, 38}},
         {{'n', 0.1875, 0.0, 0, 0, 38},
          {'n', 0.0625, 0.1875, 0, 0, 38},
          {'n', 0.25, 0.25, 0, 1, 38},
          {'n', 0.25, 0.5, 0, 2, 38},
          {'n', 0.25, 0.75, 0, 3, 38}}},
        {"eighth triplets on a beat",
         {k44},
         {0.0, 1.0},
         {{0.0, 38}, {1.0 / 12.0, 38}, {1.0 / 6.0, 38}, {0.25, 36}, {0.5, 36}, {0.75, 36}},
         {{'n', 1.0 / 12.0, 0.0, 0, 0, 38},
          {'n', 1.0 / 12.0, 1.0 / 12.0, 0, 0, 38},
          {'n', 1.0 / 12.0, 1.0 / 6.0, 0, 0, 38},
          {'n', 0.25, 0.25, 0, 1, 36},
          {'n', 0.25, 0.5, 0, 2, 36},
          {'n', 0.25, 0.75, 0, 3, 36}}},
    };
    for (const Case& c : cases)
    {
        expectItems(c);
    }
}

TEST(SheetMusicQuantiser, ATempoRiseInsideABarPushesANoteOntoTheBarLengthWithoutStalling)
{
    // The bar's starting tempo places a note 1 s in at the bar's length.
    Midi event;
    event.timestamp = 1.0;
    event.note = 38;
    // At 240 bpm a whole note lasts 1 s, yet the bar is given 2 s, so the note at 1 s comes out at
    // position 1.0, the full length of a 4/4 bar.
    const QList<SheetMusicItem> items = SheetMusicQuantiser::quantise(
        {event}, {TimeSignature{0.0, 4, 4}}, {0.0, 2.0}, [](double) { return 240.0; });
    ASSERT_FALSE(items.isEmpty());
    const SheetMusicItem& note = items.constLast();
    EXPECT_TRUE(note.isNote());
    EXPECT_EQ(note.position, 1.0);
    double rests = 0.0;
    for (const SheetMusicItem& item : items)
    {
        rests += item.isNote() ? 0.0 : item.duration;
    }
    // 1/2 + 1/4 + 1/8 + 1/16 + 1/32 makes 0.96875, so the last 1/32 before the note stays
    // unfilled.
    EXPECT_NEAR(rests, 0.96875, 1e-9) << "greedy rests up to the note, each value once";
}

TEST(SheetMusicQuantiser, DoublePrecisionRoundsHalvesAwayFromZero)
{
    // The eighth decimal is a 5, midway between two seven-decimal values. The negative input must
    // mirror the positive one, while 5/24 goes on in 3s and is rounded down.
    EXPECT_DOUBLE_EQ(SheetMusicQuantiser::doublePrecision(0.12345675), 0.1234568);
    EXPECT_DOUBLE_EQ(SheetMusicQuantiser::doublePrecision(-0.12345675), -0.1234568);
    EXPECT_DOUBLE_EQ(SheetMusicQuantiser::doublePrecision(5.0 / 24.0), 0.2083333);
}

TEST(SheetMusicQuantiser, ItemsTextForm)
{
    // Type, midi and flam keep their defaults, so this also pins a new item as a rest with no drum
    // event and no flam.
    SheetMusicItem rest;
    rest.duration = 0.25;
    rest.position = 0.5;
    rest.bar = 3;
    rest.beat = 2;
    EXPECT_EQ(rest.toString(), QStringLiteral("SheetMusicType.rest, duration: 0.25, position: 0.5, bar: 3, "
                                              "beat: 2 note: null, flam, false"));
}

// Runs the quantiser through a live session, where the song arrives as posted events and the model
// builds the bars itself.
class SheetMusicRun : public PlayAlongFixture
{
};

TEST_F(SheetMusicRun, EveryRunReplacesTheItemsAndNotifiesOnceAndFollowsRebuiltBars)
{
    PlayAlongModel& session = startSession();
    postSong({{0, 0.0, 0.1, 38, 90}, {1, 2.0, 0.1, 38, 90}}, {{0.0, 4, 4}}, {{0.0, 120.0}});
    EXPECT_FALSE(session.sheetMusicItems().has_value());
    // At 120 bpm a 4/4 bar lasts 2 s, so a length of 2.0 gives one bar. The note at 2 s falls on
    // its end and is left out for now.
    session.createBarTimestamps(2.0);
    EXPECT_FALSE(session.sheetMusicItems().has_value()) << "bars alone do not quantise";

    // Streaming the song may already have raised the count, so the check is on the difference.
    const int before = notifications;
    session.calculateSheetMusic();
    EXPECT_EQ(notifications, before + 1);
    ASSERT_TRUE(session.sheetMusicItems().has_value());
    EXPECT_EQ(session.sheetMusicItems()->size(), 3) << "one bar: a quarter and two rests";
    const int version = session.sheetMusicVersion();

    // The song turns out longer: the bars are rebuilt and so is the notation.
    session.createBarTimestamps(4.0);
    // Once notation exists, rebuilding the bars quantises again without a call to
    // calculateSheetMusic, and the higher version tells the new list from the old.
    EXPECT_GT(session.sheetMusicVersion(), version);
    const QList<SheetMusicItem>& items = *session.sheetMusicItems();
    // Four seconds make two bars, and the note at 2 s now opens bar 1: a quarter, a quarter rest
    // and a half rest. Counting by bar keeps the check independent of item order.
    EXPECT_EQ(std::count_if(items.begin(), items.end(), [](const SheetMusicItem& i) { return i.bar == 1; }),
              3);
}

} // namespace
} // namespace kadenzo::test
