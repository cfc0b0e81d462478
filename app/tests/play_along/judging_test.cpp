// Played notes judged against the song, missed notes, the duplicate guard,
// loops and dynamic consistency.
#include "judging_fixture.h"

#include "models/play_along/play_along_judging.h"
#include "models/play_along/playable_notes.h"
#include "models/play_along/section_loops.h"
#include "models/play_along/tempo_map.h"

#include <QVariantAnimation>

#include <algorithm>

namespace kadenzo::test
{
namespace
{

// Judging on its own, over a song at 120 bpm with the tempo map and
// sections the session would give it.
class JudgingTest : public JudgingFixture
{
protected:
    // Hides the fixture's session(), as play() and lastHit() below hide theirs, so these tests
    // reach the judging object directly and the fixture's `model` stays null. May be called
    // several times in one test; each call starts with a new song and no hits.
    PlayAlongJudging& session(const std::vector<SongNote>& notes,
                              PlayAlongMode mode = PlayAlongMode::performance)
    {
        // The old judging object goes first, as the song and the helpers it works on are changed
        // underneath it.
        judging.reset();
        song.clear();
        for (const SongNote& n : notes)
        {
            song.append(Midi{song.size(), n.time, n.duration, n.note, n.velocity, int(song.size())});
        }
        // The sort is stable, so notes at the same time keep the order they were given in. A
        // section marker listed before a snare at 30.0 is therefore still song.at(0).
        std::stable_sort(song.begin(), song.end(),
                         [](const Midi& a, const Midi& b) { return a.timestamp < b.timestamp; });
        // Both helpers were built on this same list while it was empty, so what they derived from
        // an earlier song has to be dropped after the notes change.
        playable.invalidate();
        sections.invalidate();
        sections.clearSelection();
        tempo.clearTempos();
        tempo.addTempo(0.0, 120.0);
        // The user tempo starts at the song's own tempo, which finishTempos() returns, so the
        // windows are not stretched until a test changes it.
        tempo.setUserTempo(*tempo.finishTempos());
        judging = std::make_unique<PlayAlongJudging>(playable, tempo, sections, mode, false, audioModel());
        return *judging;
    }

    // Goes past the session model, whose play() returns the note itself; here the matched note is
    // one part of the judging result.
    std::optional<Midi> play(const Play& p)
    {
        return judging
            ->checkIfNoteHit(noteOf(p), nullptr, p.m_laneMatching, p.m_waiting, p.m_position,
                             p.m_frameTime.value_or(p.m_position), p.m_countIn)
            .matched;
    }

    const NoteHit& lastHit() const { return judging->sessionHits().constLast(); }

    // The helpers work on this list and the judging object on the helpers, so the order of
    // declaration matters: judging is destroyed first and the song after its users.
    QList<Midi> song;
    PlayableNotes playable{song};
    SectionLoops sections{song};
    TempoMap tempo{clock};
    std::unique_ptr<PlayAlongJudging> judging;
};

TEST_F(JudgingTest, WindowsAt120BpmWithLatency)
{
    struct Case
    {
        double position;
        TimingAccuracy expected;
    };
    // The default latency of 20 ms is taken off before judging. 10.060 becomes 10.040, 40 ms off
    // and inside the perfect window of about 41.7 ms. 10.100 is 80 ms late, inside three windows
    // (125 ms), and 10.150 is 130 ms late and outside. 9.940 is 80 ms early.
    for (const Case& c : {Case{10.060, TimingAccuracy::perfect}, Case{10.100, TimingAccuracy::late},
                          Case{10.150, TimingAccuracy::misplayed}, Case{9.940, TimingAccuracy::early},
                          Case{10.000, TimingAccuracy::perfect}})
    {
        session({{10.0, 38}});
        const std::optional<Midi> matched = play(Play().position(c.position));
        SCOPED_TRACE(c.position);
        EXPECT_EQ(lastHit().timingAccuracy, c.expected);
        // A misplayed note returns no match but is still recorded as a hit, which is why lastHit()
        // can be read in each case.
        EXPECT_EQ(matched.has_value(), c.expected != TimingAccuracy::misplayed);
        EXPECT_DOUBLE_EQ(lastHit().timestamp, c.position - 0.02);
        // Colour and position come out the same for the misplayed case, so they do not depend on a
        // match.
        EXPECT_EQ(lastHit().color, 0xFF007FD5u);
        EXPECT_EQ(lastHit().position, 2);
    }
}

TEST_F(JudgingTest, BoundsAreExclusive)
{
    // Has to be set before session(), which passes it on. With no latency the positions below are
    // the judged times themselves.
    latencyMs = 0;
    session({{10.0, 38}});
    const double w = judging->perfectWindow(10.0);
    EXPECT_NEAR(w, 0.0416667, 1e-6);
    // An offset of exactly w is neither perfect nor late, and one of exactly 3w is no longer late,
    // so both edges count as misplayed.
    for (const double position : {10.0 + w, 10.0 - w, 10.0 + 3 * w, 10.0 - 3 * w})
    {
        session({{10.0, 38}});
        EXPECT_FALSE(play(Play().position(position)));
        EXPECT_EQ(lastHit().timingAccuracy, TimingAccuracy::misplayed) << position;
    }
}

TEST_F(JudgingTest, UserTempoWidensTheWindows)
{
    session({{10.0, 38}});
    tempo.setUserTempo(60.0);
    // Halving the tempo widens the window from about 41.7 to 62.5 ms, which is one and a half
    // times and not double.
    EXPECT_DOUBLE_EQ(judging->perfectWindow(10.0), 0.0625);
    // The 0.02 makes up for the latency, leaving 180 ms. At 120 bpm the late window ends at 125
    // ms, so the same hit would be misplayed there.
    play(Play().position(10.0 + 0.02 + 0.180));
    EXPECT_EQ(lastHit().timingAccuracy, TimingAccuracy::late); // 180 ms < 187.5 ms
}

TEST_F(JudgingTest, NearestCandidateWinsAndTheEarlierOnATie)
{
    latencyMs = 0;
    struct Case
    {
        double position;
        std::int64_t expectedIndex;
    };
    // 10.02 is 20 ms from the first note and 42.5 ms from the second; 10.045 is 45 and 17.5 ms
    // away. 10.03125 is 31.25 ms from both, and these times are exact in binary, so it is a true
    // tie.
    for (const Case& c : {Case{10.02, 0}, Case{10.045, 1}, Case{10.03125, 0}})
    {
        session({{10.0, 38}, {10.0625, 38}});
        const std::optional<Midi> matched = play(Play().position(c.position));
        ASSERT_TRUE(matched) << c.position;
        EXPECT_EQ(matched->index, c.expectedIndex) << c.position;
    }
}

TEST_F(JudgingTest, LaneMatchingForSensorsAndPadsOnly)
{
    struct Case
    {
        bool laneMatching;
        QString device;
        bool songHasPedal;
        std::optional<std::int64_t> expectedNote;
    };
    // Note 44 is played against a song note 42. Asking for lane matching or playing on the
    // "manual" device lets it match by lane; the kit otherwise needs the same note number.
    for (const Case& c : {Case{true, "kit", false, 42}, Case{false, "manual", false, 42},
                          Case{false, "kit", true, 44}, Case{false, "kit", false, std::nullopt}})
    {
        std::vector<SongNote> notes{{10.0, 42}};
        if (c.songHasPedal)
        {
            // The judged time is 10.0, exactly on the 42 and 30 ms before this 44. The 44 is still
            // expected, so on the kit the note number decides before the distance does.
            notes.push_back({10.03, 44});
        }
        session(notes);
        const std::optional<Midi> matched =
            play(Play().note(44).position(10.02).device(c.device).laneMatching(c.laneMatching));
        SCOPED_TRACE(c.device.toStdString());
        ASSERT_EQ(matched.has_value(), c.expectedNote.has_value());
        if (matched)
        {
            EXPECT_EQ(matched->note, *c.expectedNote);
        }
        else
        {
            EXPECT_EQ(lastHit().timingAccuracy, TimingAccuracy::misplayed);
        }
    }
}

TEST_F(JudgingTest, HalfOpenHiHatAndSideStickAreNotJudged)
{
    session({{10.0, 37}, {10.0, 46}});
    EXPECT_FALSE(play(Play().note(146).position(10.02)));
    EXPECT_FALSE(play(Play().note(37).position(10.02)));
    // These notes leave no trace at all: they are not even recorded as misplayed, although the
    // song has a 37 at that very time.
    EXPECT_TRUE(judging->sessionHits().isEmpty());
    // Song notes 37 still match a judged snare by lane.
    const std::optional<Midi> matched = play(Play().note(38).position(10.02).device("manual"));
    ASSERT_TRUE(matched);
    EXPECT_EQ(matched->note, 37);
}

TEST_F(JudgingTest, NoConsistencyWithoutVelocity)
{
    // A velocity of zero is handled like a missing one: the note still matches, but it gets no
    // consistency value.
    for (const std::optional<double> velocity : {std::optional<double>(), std::optional<double>(0.0)})
    {
        session({{10.0, 38}});
        EXPECT_TRUE(play(Play().position(10.02).velocity(velocity)));
        EXPECT_FALSE(lastHit().dynamicConsistency);
    }
    session({{10.0, 38}});
    play(Play().position(10.02).velocity(64.7));
    EXPECT_EQ(lastHit().dynamicConsistency, 1.0); // the first hit
    // The fraction is cut off and not rounded: 64.7 is stored as 64.
    EXPECT_EQ(lastHit().velocity, 64);
}

TEST_F(JudgingTest, StreaksCountPerfectValidHitsAndNeverInTheTutorial)
{
    for (const PlayAlongMode mode : {PlayAlongMode::performance, PlayAlongMode::tutorial})
    {
        session({{1.0, 38}, {2.0, 38}, {3.0, 38}, {4.0, 38}}, mode);
        play(Play().position(1.02));
        play(Play().position(2.02));
        // A hit carries the streak as it stood before it, so the second perfect hit shows 1.
        EXPECT_EQ(lastHit().streak, mode == PlayAlongMode::tutorial ? 0 : 1);
        // Judged at 3.08, so 80 ms late. This breaks the streak of two: the best stays at 2, and
        // the next perfect hit starts again at 1.
        play(Play().position(3.1)); // late
        play(Play().position(4.02));
        EXPECT_EQ(judging->currentStreak(), mode == PlayAlongMode::tutorial ? 0 : 1);
        EXPECT_EQ(judging->bestStreak(), mode == PlayAlongMode::tutorial ? 0 : 2);
    }
}

TEST_F(JudgingTest, EachHitIsJudgedAtItsOwnTime)
{
    session({{10.0, 38}});
    // The position gives 10.046, which is 46 ms late and outside the perfect window. Judged by the
    // frame time it would be 10.030 and perfect, so the frame time must not be used for timing.
    play(Play().position(10.066).frameTime(10.050));
    EXPECT_EQ(lastHit().timingAccuracy, TimingAccuracy::late);
    EXPECT_DOUBLE_EQ(lastHit().timestamp, 10.046);
}

TEST_F(JudgingTest, RepeatedEventWithinOneFrameIsDropped)
{
    struct Case
    {
        double secondFrame;
        bool waiting;
        int expectedHits;
    };
    // The guard compares frame times, not positions: the two events are 5 ms apart in each case,
    // but only those in the same frame count as one. In wait mode the guard does not apply.
    for (const Case& c : {Case{10.0, false, 1}, Case{10.0167, false, 2}, Case{10.0, true, 2}})
    {
        // The second song note gives the second event a partner, as a matched note cannot be
        // matched again.
        session({{10.0, 38}, {10.03, 38}});
        play(Play().position(10.01).waiting(c.waiting).frameTime(10.0));
        play(Play().position(10.015).waiting(c.waiting).frameTime(c.secondFrame));
        EXPECT_EQ(judging->sessionHits().size(), c.expectedHits);
    }
}

TEST_F(JudgingTest, WaitingTurnsEveryMatchIntoLate)
{
    session({{10.0, 38}});
    // After latency this is exactly on the note and would be perfect outside wait mode.
    EXPECT_TRUE(play(Play().position(10.02).waiting(true)));
    EXPECT_EQ(lastHit().timingAccuracy, TimingAccuracy::late);
    EXPECT_TRUE(lastHit().isWaitModeHit);
}

TEST_F(JudgingTest, MatchedNotesAreNotMatchedAgain)
{
    session({{10.0, 38}});
    EXPECT_TRUE(play(Play().position(10.02)));
    EXPECT_FALSE(play(Play().position(10.03)));
    EXPECT_EQ(lastHit().timingAccuracy, TimingAccuracy::misplayed);
}

TEST_F(JudgingTest, EarlyHitForTheNextPassSurvivesTheWrap)
{
    // Note 4 acts as a section marker lasting 8 s, so selecting it loops from 30.0 to 38.0.
    session({{30.0, 4, 1, 8.0}, {30.0, 38}, {34.0, 38}});
    sections.toggle(song.at(0));
    // 50 ms before the loop end, judged against the next pass's first note.
    const std::optional<Midi> matched = play(Play().position(37.95 + 0.02));
    ASSERT_TRUE(matched);
    EXPECT_DOUBLE_EQ(matched->timestamp, 30.0);
    // The distance is measured across the loop end: 37.95 is 50 ms before 38.0, where the note at
    // 30.0 comes round again. That is outside the perfect window and inside the early one.
    EXPECT_EQ(lastHit().timingAccuracy, TimingAccuracy::early);
    EXPECT_NEAR(lastHit().timestamp, 37.95, 1e-9);

    // Starts the next pass just after the wrap. The hit made before it has to stay in the working
    // hits, or its note would be open again in the new pass.
    judging->resetNotes(30.05);
    ASSERT_EQ(judging->workingHits().size(), 1);
    // The working hit carries the note's time in the new pass, while the session hit above keeps
    // 37.95, when it was really played.
    EXPECT_DOUBLE_EQ(judging->workingHits().constFirst().timestamp, 30.0);
    EXPECT_TRUE(judging->checkIfNoteMissed(true, 30.5).isEmpty());

    // Without that hit, the loop's first note is reported.
    judging->resetNotes(29.0);
    // At 30.5 the snare at 34.0 is not due yet, so the one note reported is the snare at 30.0. The
    // marker is not counted as a note to play.
    EXPECT_EQ(judging->checkIfNoteMissed(true, 30.5).size(), 1);
}

TEST_F(JudgingTest, LoopCandidatesOnly)
{
    session({{30.0, 4, 1, 8.0}, {31.0, 38}, {50.0, 36}});
    sections.toggle(song.at(0));
    const int before = judging->sessionHits().size();
    EXPECT_FALSE(play(Play().note(36).position(32.0))); // the kick is outside the loop
    // Nothing is recorded, not even a misplayed hit, so a note without a candidate in the loop
    // does not count against the player.
    EXPECT_EQ(judging->sessionHits().size(), before);
}

TEST_F(JudgingTest, MissedNotes)
{
    session({{1.0, 38}, {2.0, 36}, {5.0, 42}});
    // Three perfect windows, 125 ms at 120 bpm, are the grace a note gets before it counts as
    // missed.
    const double late = 3 * judging->perfectWindow(2.0);
    // Without grace a note counts as soon as it passed; with grace after the late window.
    EXPECT_EQ(judging->checkIfNoteMissed(false, 2.03).size(), 2);
    // Latency makes this 2.01. The note at 1.0 is long past, but the one at 2.0 is only 10 ms late
    // and can still be hit. With `late` added it is 135 ms late, past the 125 ms.
    EXPECT_EQ(judging->checkIfNoteMissed(true, 2.03).size(), 1);
    EXPECT_EQ(judging->checkIfNoteMissed(true, 2.03 + late).size(), 2);
    // Never more than 3 s late, never before the run start.
    EXPECT_EQ(judging->checkIfNoteMissed(true, 4.5).size(), 1);
    judging->resetNotes(1.5);
    // The run now starts at 1.5, so the note at 1.0 lies before it and only the one at 2.0 is
    // left.
    EXPECT_EQ(judging->checkIfNoteMissed(true, 2.5).size(), 1);

    // Checking only reports and marks nothing, so the same call gives the same note again. It
    // stops being reported once addMissedNote() has recorded it.
    const Midi kick = judging->checkIfNoteMissed(true, 2.5).constFirst();
    judging->addMissedNote(kick, nullptr, 2.5);
    EXPECT_EQ(lastHit().timingAccuracy, TimingAccuracy::missed);
    EXPECT_EQ(lastHit().color, 0xFF00D900u);
    EXPECT_EQ(lastHit().position, 3);
    EXPECT_FALSE(lastHit().time);
    EXPECT_TRUE(judging->checkIfNoteMissed(true, 2.6).isEmpty());
}

TEST_F(JudgingTest, ReplayedHitsInPerformanceNotInPractice)
{
    for (const PlayAlongMode mode : {PlayAlongMode::performance, PlayAlongMode::practice})
    {
        session({{4.5, 38}}, mode);
        // The hit is judged at 4.5, inside this range. In performance mode it is then marked as
        // replayed and left out of the valid hits; in practice mode it counts as usual.
        judging->setReplayRange(4.0, 5.0);
        play(Play().position(4.52));
        EXPECT_EQ(lastHit().isReplayed, mode == PlayAlongMode::performance);
        EXPECT_EQ(judging->validNoteHits().size(), mode == PlayAlongMode::performance ? 0 : 1);
    }
}

TEST_F(JudgingTest, DynamicConsistencyOverTheLastHits)
{
    // With no notes in the song every hit below is misplayed, which shows that velocities count
    // for the consistency even without a match.
    session({});
    EXPECT_EQ(judging->getDynamicConsistency(100, MidiVelocity::normal), 1.0);
    // Ten hits; the newest nine with a velocity, of which the oldest is dropped: mean 80.
    for (const double velocity : {10.0, 50.0, 80.0, 80.0, 80.0, 80.0, 80.0, 80.0, 80.0, 80.0})
    {
        // Adding the number of hits so far keeps the events about a second apart, so the duplicate
        // guard does not take two of them for one.
        play(Play().position(1.0 + velocity / 1000.0 + judging->sessionHits().size()).velocity(velocity));
    }
    struct Case
    {
        std::optional<std::int64_t> velocity;
        std::optional<MidiVelocity> velocityClass;
        std::optional<double> expected;
    };
    // Against the mean of 80, a normal note scores fully at 10 away, half at 15 and nothing at 20;
    // a missing class is judged the same way. A soft note scores fully below the mean and half at
    // 5 above it, a hard note the other way round. Without a velocity there is no value.
    for (const Case& c : {
             Case{95, MidiVelocity::normal, 0.5},
             Case{70, MidiVelocity::normal, 1.0},
             Case{60, std::nullopt, 0.0},
             Case{79, MidiVelocity::soft, 1.0},
             Case{85, MidiVelocity::soft, 0.5},
             Case{81, MidiVelocity::hard, 1.0},
             Case{75, MidiVelocity::hard, 0.5},
             Case{std::nullopt, MidiVelocity::normal, std::nullopt},
         })
    {
        const std::optional<double> value = judging->getDynamicConsistency(c.velocity, c.velocityClass);
        ASSERT_EQ(value.has_value(), c.expected.has_value());
        if (value)
        {
            EXPECT_NEAR(*value, *c.expected, 1e-9) << c.velocity.value_or(-1);
        }
    }
}

TEST_F(JudgingTest, ResetScoreClearsTheHitsButNotTheLoopHits)
{
    session({{1.0, 38}});
    play(Play().position(1.02));
    judging->clearScore();
    EXPECT_TRUE(judging->sessionHits().isEmpty());
    EXPECT_TRUE(judging->workingHits().isEmpty());
    EXPECT_EQ(judging->loopHits().size(), 1);
    // Same position and same frame time as the first hit, so this also shows that nothing of it is
    // left for the duplicate guard to find.
    EXPECT_TRUE(play(Play().position(1.02))); // matchable again
}

// A hit stops the oldest effect still running in its lane (or of its note),
// whether that effect was of a played, a missed or an auto-played hit: the
// highway shows only the newest effect per lane, so nothing else would.
TEST_F(JudgingTest, AHitStopsTheOldestRunningEffectOfItsLaneWhateverMadeIt)
{
    enum class Earlier
    {
        played,
        missed,
        autoPlayed
    };
    struct Case
    {
        Earlier earlier;
        bool laneMatching;
        int note;     // of the earlier hit's song note
        qint64 later; // the note played next
        const char* name;
    };
    // 42 and 46 (closed and open hi-hat) share a lane.
    const Case cases[] = {{Earlier::played, false, 38, 38, "played, by note"},
                          {Earlier::missed, false, 38, 38, "missed, by note"},
                          {Earlier::autoPlayed, false, 38, 38, "auto-played, by note"},
                          {Earlier::missed, true, 42, 46, "missed, by lane"},
                          {Earlier::autoPlayed, true, 42, 46, "auto-played, by lane"}};
    // The effect runs for a minute, far longer than the test, so a stopped state can only come
    // from judging. The test keeps its own shared pointer, so the state can be read even after
    // judging has let the effect go.
    const auto effect = []
    {
        auto animation = std::make_shared<QVariantAnimation>();
        animation->setDuration(60000);
        animation->start();
        return animation;
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The earlier note, a kick in between and the note's lane again: the kick checks that
        // other lanes are left alone before the last hit stops the first effect.
        session({{1.0, c.note}, {1.5, 36}, {2.0, c.note}});
        const Midi earlierNote = song.at(0);
        const auto first = effect();
        // The effect is handed over in three ways, through a judged hit, a missed note and an
        // automatic perfect hit, and has to be found by the later hit in each case.
        switch (c.earlier)
        {
        case Earlier::played:
            judging->checkIfNoteHit(noteOf(Play().note(c.note).position(1.02)), first, c.laneMatching, false,
                                    1.02, 1.02, false);
            break;
        case Earlier::missed:
            judging->addMissedNote(earlierNote, first, 1.2);
            break;
        case Earlier::autoPlayed:
            judging->addPerfectHit(earlierNote, first);
            break;
        }
        // Recording an effect must not stop it, otherwise the check at the end would pass for the
        // wrong reason.
        ASSERT_EQ(first->state(), QAbstractAnimation::Running);

        // Another lane leaves it running.
        const auto kick = effect();
        judging->checkIfNoteHit(noteOf(Play().note(36).position(1.52)), kick, c.laneMatching, false, 1.52,
                                1.52, false);
        EXPECT_EQ(first->state(), QAbstractAnimation::Running);

        const auto second = effect();
        // In the lane cases this plays 46 against a song note 42, so both the match and the search
        // for the old effect have to go by lane and not by note number.
        judging->checkIfNoteHit(noteOf(Play().note(c.later).position(2.02)), second, c.laneMatching, false,
                                2.02, 2.02, false);
        EXPECT_EQ(first->state(), QAbstractAnimation::Stopped);
        // The new hit stops the older effect in its lane, not its own.
        EXPECT_EQ(second->state(), QAbstractAnimation::Running);
        EXPECT_EQ(kick->state(), QAbstractAnimation::Running);
    }
}

} // namespace
} // namespace kadenzo::test
