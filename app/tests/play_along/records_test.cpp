// The song records' getters.
#include "models/classes/midi.h"
#include "models/classes/note_hit.h"
#include "models/enums/play_along/midi_velocity.h"
#include "models/enums/play_along/play_along_mode.h"
#include "models/enums/play_along/timing_accuracy.h"
#include "services/localization/text_lookup.h"

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

Midi midiWith(std::int64_t index, std::int64_t note, double timestamp = 0.0)
{
    Midi midi;
    midi.index = index;
    midi.note = note;
    midi.timestamp = timestamp;
    return midi;
}

class RecordsTest : public testing::Test
{
protected:
    // Each text reads as its key in angle brackets.
    const TextLookup texts = [](const QString& key) { return QStringLiteral("<%1>").arg(key); };
};

TEST_F(RecordsTest, MidiIdentityIsTheIndexAlone)
{
    // b shares a's index but differs in note and time, while c differs from a in index alone, so a
    // comparison that also looked at the note or timestamp would fail the first check.
    Midi a = midiWith(3, 38, 1.0);
    Midi b = midiWith(3, 42, 2.0);
    Midi c = midiWith(4, 38, 1.0);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(RecordsTest, TimeStampFormatted)
{
    // Seconds are cut, not rounded (59.9 stays at 00:59), and minutes run past the hour: 3665 s is
    // 61 * 60 + 5, hence 61:05.
    const std::pair<double, const char*> cases[] = {
        {59.9, "00:59"}, {61.0, "01:01"}, {3665.0, "61:05"}, {0.0, "00:00"}};
    for (const auto& [seconds, text] : cases)
    {
        EXPECT_EQ(midiWith(0, 38, seconds).timeStampFormatted(), QString::fromLatin1(text)) << seconds;
    }
}

TEST_F(RecordsTest, NoteNamesOfMarkersOnly)
{
    // Notes without a section name, a negative one included, give an empty text. 25 is the highest
    // named value checked, with 26 just past it.
    const std::pair<int, const char*> cases[] = {
        {0, ""},
        {26, ""},
        {29, ""},
        {38, ""},
        {-1, ""},
        {1, "<sectionIntro>"},
        {6, "<sectionVerseFills>"},
        {24, "<sectionOutroFills>"},
        {25, "<sectionTransition>"},
    };
    for (const auto& [note, text] : cases)
    {
        EXPECT_EQ(midiWith(0, note).noteName(texts), QString::fromLatin1(text)) << note;
    }
}

TEST_F(RecordsTest, JazzNamesAndSectionLetters)
{
    EXPECT_EQ(midiWith(0, 10).noteNameJazz(texts), "A");
    EXPECT_EQ(midiWith(0, 16).noteNameJazz(texts), "B");
    EXPECT_EQ(midiWith(0, 4).noteNameJazz(texts), "<sectionVerse>");

    // With false the letter follows the index (0 is A, 2 is C). With true it follows the note, so
    // index 5 has no effect, and note 7, which gave A here, gives a dash.
    EXPECT_EQ(midiWith(0, 7).getSectionLetter(0, false), "A");
    EXPECT_EQ(midiWith(0, 7).getSectionLetter(2, false), "C");
    const std::pair<int, const char*> byNote[] = {{1, "I"},  {4, "C"},  {10, "A"},
                                                  {16, "B"}, {22, "O"}, {7, "-"}};
    for (const auto& [note, letter] : byNote)
    {
        EXPECT_EQ(midiWith(0, note).getSectionLetter(5, true), QString::fromLatin1(letter)) << note;
    }
}

TEST_F(RecordsTest, VelocityClassesAtTheBorders)
{
    // Normal covers 80 to 110 with both ends included, so each border is checked from both sides.
    EXPECT_EQ(midiVelocityOf(79), MidiVelocity::soft);
    EXPECT_EQ(midiVelocityOf(80), MidiVelocity::normal);
    EXPECT_EQ(midiVelocityOf(110), MidiVelocity::normal);
    EXPECT_EQ(midiVelocityOf(111), MidiVelocity::hard);
}

TEST_F(RecordsTest, FootNoteGoesByTheMatchedEvent)
{
    // Without a matched event the hit's own note decides, and 36 counts as a foot note.
    NoteHit misplayedKick;
    misplayedKick.note = 36;
    EXPECT_TRUE(misplayedKick.isFootNote());

    // A matched event overrules the note that was played: 36 on event 38 is no foot note, but 38
    // on event 44 is one.
    NoteHit kickOnSnare;
    kickOnSnare.note = 36;
    kickOnSnare.midi = midiWith(1, 38);
    EXPECT_FALSE(kickOnSnare.isFootNote());

    NoteHit snareOnPedal;
    snareOnPedal.note = 38;
    snareOnPedal.midi = midiWith(2, 44);
    EXPECT_TRUE(snareOnPedal.isFootNote());
}

TEST_F(RecordsTest, EnumerationTextsAndDebugNames)
{
    EXPECT_EQ(translatedName(TimingAccuracy::misplayed, texts), "<hitMisplayed>");
    EXPECT_EQ(fullName(PlayAlongMode::practice, texts), "<freePracticeModeName>");
    EXPECT_EQ(debugName(TimingAccuracy::late), "TimingAccuracy.late");
    // The number is pinned as well as the names, so adding a value ahead of misplayed fails here.
    EXPECT_EQ(int(TimingAccuracy::misplayed), 4);
}

} // namespace
} // namespace kadenzo::test
