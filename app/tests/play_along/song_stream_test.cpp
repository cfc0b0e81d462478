// The song as the native library streams it, posted through the fake.
#include "play_along_fixture.h"

#include <limits>

namespace kadenzo::test
{
namespace
{

class SongStreamTest : public PlayAlongFixture
{
};

TEST_F(SongStreamTest, ListenersHearOfTheSongOnlyAtTheEndsOfTheStream)
{
    startSession();
    std::vector<int> notifiedAfter;
    int step = 0;
    // `step` goes up after the post returns, so a notification raised inside a post records the
    // zero-based place of that event in the stream. Events that merely add data must leave no
    // entry.
    QObject::connect(model.get(), &StateModel::changed, [&]() { notifiedAfter.push_back(step); });
    const QList<QVariantList> stream{
        {"startSendingMidi"},
        {"addMidiData", 0, 0.5, 0.1, 38, 90},
        {"startSendingTimeSignatures"},
        {"startSendingTempos"},
        {"addedTimeSignature", 0.0, 4, 4},
        {"addedTempo", 0.0, 96.0},
        {"timeSignaturesSent"},
        {"temposSent"},
        {"sentAllMidi"},
    };
    for (const QVariantList& event : stream)
    {
        post(event);
        ++step;
    }
    // One notification each for "timeSignaturesSent", "temposSent" and "sentAllMidi".
    EXPECT_EQ(notifiedAfter, (std::vector<int>{6, 7, 8}));
    EXPECT_TRUE(model->allNotesReceived());
}

// The first tempo of a song becomes the user tempo without counting as a choice of the learner:
// the library gets no speed and no usage event is recorded. `changeBpmTempo` is the path that does
// both.
TEST_F(SongStreamTest, TemposSentSetsTheUserTempoWithoutPlaybackSpeedOrUsageEvent)
{
    startSession();
    postSong({}, {{0.0, 4, 4}}, {{0.0, 96.0}});
    EXPECT_EQ(model->userTempo(), 96.0);
    EXPECT_TRUE(nativeCalls("setPlaybackSpeed").empty());
    EXPECT_TRUE(usageEvents.isEmpty());
}

TEST_F(SongStreamTest, AWronglyTypedEventAppendsNothing)
{
    startSession();
    post({"startSendingMidi"});
    post({"addMidiData", 0, 0.5, 0.1, 38, 90});
    // Of the three notes, the first alone is well formed: this one has its time as a string, and
    // the next lacks its last value.
    post({"addMidiData", 1, "0.75", 0.1, 38, 90});
    post({"addMidiData", 2, 1.0, 0.1, 38});
    // The numerator is a double here. The same kind of mistake is posted before and after
    // "startSendingTimeSignatures", so neither state of the stream lets it in.
    post({"addedTimeSignature", 0.0, 4.0, 4});
    post({"startSendingTimeSignatures"});
    post({"addedTimeSignature", 0.0, 3.0, 4});
    // 120 without a decimal point travels as an int, where the well-formed tempo events of these
    // tests carry a double.
    post({"addedTempo", 0.0, 120});
    ASSERT_EQ(model->songEvents().size(), 1);
    EXPECT_EQ(model->songEvents().first().timestamp, 0.5);
    EXPECT_TRUE(model->timeSignatures().isEmpty());
    EXPECT_TRUE(model->tempoMap().isEmpty());
}

TEST_F(SongStreamTest, TracksReusingTheLibrarysNumbersGiveDistinctEventsInTimeOrder)
{
    startSession();
    // Two tracks, each numbered from its own first event; notes in the
    // order they end (the crash is held longer than the kick after it).
    postSong(
        {
            {1, 0.0, 2.0, 49, 100}, // track 1: crash at 0 s, ends at 2 s
            {3, 0.5, 0.1, 36, 90},  // kick at 0.5 s
            {1, 1.0, 0.1, 38, 80},  // track 2: snare at 1 s, same number as the crash
            {3, 0.0, 0.1, 42, 70},  // hi-hat at 0 s, ends last but starts with the crash
        },
        {{0.0, 4, 4}}, {{0.0, 120.0}});
    const QList<Midi>& events = model->songEvents();
    ASSERT_EQ(events.size(), 4);
    QList<std::int64_t> notes;
    QList<std::int64_t> indexes;
    for (const Midi& event : events)
    {
        notes.append(event.note);
        indexes.append(event.index);
    }
    // Time order; at equal times arrival order.
    EXPECT_EQ(notes, (QList<std::int64_t>{49, 42, 36, 38}));
    // The index is the place in the arrival order, not in the sorted list: the hi-hat came fourth
    // and so keeps index 3 although it is sorted to second place.
    EXPECT_EQ(indexes, (QList<std::int64_t>{0, 3, 1, 2}));
    // Crash and snare carry the same number from the library, yet stay apart.
    EXPECT_EQ(events[0].trackEventIndex, events[3].trackEventIndex);
    // Equality has to tell the two apart, or `indexOf` would stop at the crash when asked for the
    // snare.
    EXPECT_NE(events[0], events[3]);
    EXPECT_EQ(events.indexOf(events[3]), 3);
}

// The second stream replaces the first instead of adding to it. Its one note gets index 0, not 2,
// and the library's own number 9 has no influence on that.
TEST_F(SongStreamTest, ANewStreamRenumbersFromZero)
{
    startSession();
    postSong({{5, 0.0, 0.1, 38, 90}, {6, 1.0, 0.1, 38, 90}}, {}, {});
    postSong({{9, 2.0, 0.1, 36, 90}}, {}, {});
    ASSERT_EQ(model->songEvents().size(), 1);
    EXPECT_EQ(model->songEvents().first().index, 0);
}

// Denominators that are powers of two from 1 to 64 pass together with a positive numerator. If
// either value is unusable the whole signature becomes 4/4, so 3/6 does not turn into 3/4. The
// smallest int is among the cases because it has a single bit set, which a bare power-of-two test
// on the bits could accept.
TEST_F(SongStreamTest, TimeSignaturesAreSanitisedOnIntake)
{
    struct Case
    {
        int numerator;
        int denominator;
        int expectedNumerator;
        int expectedDenominator;
    };
    const Case cases[] = {
        {6, 8, 6, 8},
        {3, 4, 3, 4},
        {5, 1, 5, 1},
        {7, 64, 7, 64},
        {4, 0, 4, 4},
        {3, -2, 4, 4},
        {3, 6, 4, 4},
        {3, 128, 4, 4},
        {0, 4, 4, 4},
        {-1, 8, 4, 4},
        {3, std::numeric_limits<int>::min(), 4, 4},
    };
    for (const Case& c : cases)
    {
        // A new session for each case keeps the signatures of earlier cases out of the size check
        // below.
        startSession();
        postSong({}, {{2.0, c.numerator, c.denominator}}, {});
        ASSERT_EQ(model->timeSignatures().size(), 1);
        const TimeSignature& signature = model->timeSignatures().first();
        EXPECT_EQ(signature.time, 2.0);
        EXPECT_EQ(signature.numerator, c.expectedNumerator) << c.numerator << "/" << c.denominator;
        EXPECT_EQ(signature.denominator, c.expectedDenominator) << c.numerator << "/" << c.denominator;
    }
}

// Zero, negative, infinite and NaN tempos are left out, and the user tempo comes from the first
// entry that remains, not from the first one sent. At 7 s the song still runs at 100 bpm, because
// the entries at 4 s and 6 s were dropped.
TEST_F(SongStreamTest, MeaninglessTemposAreDropped)
{
    startSession();
    postSong({}, {},
             {{0.0, 0.0},
              {0.0, 100.0},
              {4.0, -60.0},
              {6.0, std::numeric_limits<double>::infinity()},
              {8.0, std::numeric_limits<double>::quiet_NaN()}});
    ASSERT_EQ(model->tempoMap().size(), 1);
    EXPECT_EQ(model->userTempo(), 100.0);
    EXPECT_EQ(model->getCurrentSongBpm(7.0), 100.0);
}

TEST_F(SongStreamTest, AnEmptyTempoMapKeeps120AndSendsNothing)
{
    startSession();
    int before = 0;
    post({"startSendingTempos"});
    // The count is taken after "startSendingTempos", so that the comparison covers "temposSent"
    // alone.
    before = notifications;
    post({"temposSent"});
    EXPECT_EQ(notifications, before);
    EXPECT_EQ(model->userTempo(), 120.0);
    EXPECT_EQ(model->getCurrentSongBpm(3.0), 120.0);
    // Without tempos the conversions give 0 in both directions; the fallback of 120 bpm applies to
    // the tempo queries and not to them.
    EXPECT_EQ(model->secondsToBeats(3.0), 0.0);
    EXPECT_EQ(model->beatsToSeconds(3.0), 0.0);
    EXPECT_TRUE(nativeCalls("setPlaybackSpeed").empty());
}

TEST_F(SongStreamTest, RestartTwiceCountsKeepsTheTempoAndClearsTheLoop)
{
    startSession();
    // The long note 4 with velocity 1 is the section marker that `getMidiSections` returns below;
    // the tempo of 100 differs from the 80 chosen later, so that a restart falling back to the
    // song's tempo would show.
    postSong({{0, 0.0, 8.0, 4, 1}}, {{0.0, 4, 4}}, {{0.0, 100.0}});
    model->changeBpmTempo(80.0);
    model->changeMidiSection(model->getMidiSections().first());
    model->restart();
    model->restart();
    EXPECT_EQ(model->restartCounter(), 2);
    EXPECT_TRUE(model->restartFlag());
    EXPECT_EQ(model->userTempo(), 80.0);
    EXPECT_FALSE(model->selectedSection().has_value());
    EXPECT_FALSE(model->allNotesReceived());
    const auto sections = nativeCalls("setSongSection");
    ASSERT_FALSE(sections.empty());
    // A start and a length of zero are how the library is told that no section is selected.
    EXPECT_EQ(sections.back().values, (std::vector<FakeValue>{realValue(0.0), realValue(0.0)}));
}

} // namespace
} // namespace kadenzo::test
