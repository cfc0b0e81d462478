// Grades, section marks and the session summary from judged hits.
#include "judging_fixture.h"

#include <cmath>

namespace kadenzo::test
{
namespace
{

using GradesTest = JudgingFixture;

// Snares (note 38) one second apart from 1.0 on. The tests play them at 1.02 + i, where the extra
// 20 ms still counts as on time.
std::vector<JudgingFixture::SongNote> snares(int count)
{
    std::vector<JudgingFixture::SongNote> notes;
    for (int i = 0; i < count; ++i)
    {
        notes.push_back({1.0 + i, 38});
    }
    return notes;
}

// Six of ten notes give 0.6. Playing without a velocity leaves no consistency value, so the grade
// is the timing share alone, and 0.6 earns three rods but no pass.
TEST_F(GradesTest, SixtyPercentPerfectWithoutConsistencyIsNotPassed)
{
    session(snares(10));
    for (int i = 0; i < 6; ++i)
    {
        play(Play().position(1.02 + i).velocity(std::nullopt));
    }
    EXPECT_DOUBLE_EQ(model->getGrade(), 0.6);
    model->calculateSummary();
    ASSERT_TRUE(model->result());
    EXPECT_FALSE(model->result()->passed());
    EXPECT_EQ(model->result()->tensionRods(), 3);
    EXPECT_FALSE(model->result()->dynamicConsistency);
}

TEST_F(GradesTest, AllPerfectWithHalfConsistency)
{
    // Consistencies 1, 1 (too few earlier hits), then 0 and 0: mean 0.5.
    session(snares(4));
    // The third and fourth hits stray far enough from the earlier 100s to score 0. With all four
    // timed perfectly, the grade is the mean consistency damped by a fourth root: 0.5 to the power
    // 0.25 is about 0.841.
    for (const auto& [index, velocity] : {std::pair{0, 100.0}, {1, 100.0}, {2, 60.0}, {3, 120.0}})
    {
        play(Play().position(1.02 + index).velocity(velocity));
    }
    EXPECT_EQ(lastHit().dynamicConsistency, 0.0);
    EXPECT_NEAR(model->getGrade(), std::pow(0.5, 0.25), 1e-9);
    EXPECT_NEAR(model->getGrade(), 0.841, 1e-3);
    model->calculateSummary();
    EXPECT_TRUE(model->result()->passed());
    EXPECT_EQ(model->result()->tensionRods(), 4);
    // Total: (1 + 1 + 0 + 0 + (4 - 4)) / 4.
    EXPECT_DOUBLE_EQ(*model->getDynamicConsistencyTotal(), 0.5);
}

TEST_F(GradesTest, PassMarkIsStricterAtTheChallengingLevel)
{
    Difficulty challenging;
    challenging.difficulty = QStringLiteral("Challenging");
    session(snares(10), PlayAlongMode::performance, challenging);
    for (int i = 0; i < 8; ++i)
    {
        play(Play().position(1.02 + i).velocity(std::nullopt));
    }
    model->calculateSummary();
    EXPECT_FALSE(model->result()->passed()); // 0.8 is not above 0.8
    // The ninth hit lifts the grade to 0.9. The summary is a snapshot, so it has to be calculated
    // again before the pass shows.
    play(Play().position(9.02).velocity(std::nullopt));
    model->calculateSummary();
    EXPECT_TRUE(model->result()->passed());
}

// One score per section marker, in song order. A note lying exactly on a section's start does not
// count towards it, so the verse passes although its snare was not played; a section without notes
// passes too. One of two is not enough for the chorus.
TEST_F(GradesTest, SectionScoresPerMarker)
{
    session({
        {0.0, 4, 1, 4.0}, // verse: its only note lies on its start
        {0.0, 38},
        {4.0, 10, 1, 4.0}, // chorus: 1 of 2 hit
        {5.0, 38},
        {6.0, 38},
        {8.0, 25, 1, 1.0},  // transition without notes
        {10.0, 11, 1, 4.0}, // groove: hit
        {11.0, 36},
    });
    play(Play().position(5.02));
    play(Play().note(36).position(11.02).velocity(std::nullopt));
    model->calculateSummary();
    const QList<SummarySectionScore>& scores = model->result()->sectionScores;
    ASSERT_EQ(scores.size(), 4);
    EXPECT_TRUE(scores[0].passed);
    EXPECT_FALSE(scores[1].passed);
    EXPECT_TRUE(scores[2].passed);
    EXPECT_TRUE(scores[2].isTransition);
    EXPECT_TRUE(scores[3].passed);
    EXPECT_EQ(scores[3].marker.note, 11);
    // Event 2 is the chorus marker. Event 1 is a snare, and looking up an event that is no marker
    // gives no score.
    ASSERT_TRUE(model->result()->scoreFor(model->songEvents().at(2)));
    EXPECT_FALSE(model->result()->scoreFor(model->songEvents().at(2))->passed);
    EXPECT_FALSE(model->result()->scoreFor(model->songEvents().at(1)));
}

// Position 2.5 lies halfway between the snares at 2.0 and 3.0, too far from both to match, so it
// counts as misplayed. The note count is 3, the song's notes, not the two recorded entries.
TEST_F(GradesTest, OnlyMissedAndMisplayed)
{
    session(snares(3));
    model->addMissedNote(model->songEvents().at(0), nullptr, 1.2);
    play(Play().position(2.5));
    model->calculateSummary();
    EXPECT_FALSE(model->result()->dynamicConsistency);
    EXPECT_EQ(model->result()->timing.ratio, 0.0);
    EXPECT_EQ(model->result()->timing.noteCount, 3);
    const QList<SummaryTimingAccuracyItem>& items = model->result()->timing.items;
    ASSERT_EQ(items.size(), 6);
    EXPECT_EQ(items[0].type, SummaryTimingAccuracyType::streak);
    EXPECT_EQ(items[4].count, 1); // missed
    EXPECT_EQ(items[5].count, 1); // misplayed
}

// Notes 36 and 44 are both played with the feet. The hands item is still present with value 0, and
// hasHits is what separates "nothing played" from "played unevenly".
TEST_F(GradesTest, FeetOnlySongStillHasAHandsItem)
{
    session({{1.0, 36}, {2.0, 44}});
    play(Play().note(36).position(1.02));
    const std::optional<SummaryDynamicConsistency> summary = model->getDynamicConsistencySummary();
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->hands.value, 0.0);
    EXPECT_FALSE(summary->hands.hasHits);
    EXPECT_TRUE(summary->feet.hasHits);
    EXPECT_DOUBLE_EQ(summary->feet.value, 1.0);
}

// Eight answers to ten notes still give 1.0, so unplayed notes do not lower this grade. The hits
// moved by 60 ms, at 2.08 for the note at 2.0 and at 2.96 for the one at 3.0, count in full.
TEST_F(GradesTest, TutorialGradeCountsEveryAnswer)
{
    session(snares(10), PlayAlongMode::tutorial);
    const double offsets[] = {0.0, 0.06, -0.06, 0.0, 0.0, 0.0, 0.0, 0.0};
    for (int i = 0; i < 8; ++i)
    {
        play(Play().position(1.02 + i + offsets[i]));
    }
    EXPECT_DOUBLE_EQ(model->getTutorialGrade(), 1.0);
}

// The song holds just a section marker, so there are no notes to divide by: grades and ratio must
// come out as 0 and the consistency total as absent.
TEST_F(GradesTest, SongWithoutPlayableNotesRatesZero)
{
    session({{0.0, 4, 1, 4.0}});
    play(Play().position(1.0));
    model->calculateSummary();
    EXPECT_EQ(model->getGrade(), 0.0);
    EXPECT_EQ(model->getTutorialGrade(), 0.0);
    EXPECT_FALSE(model->getDynamicConsistencyTotal());
    EXPECT_EQ(model->result()->grade, 0.0);
    EXPECT_EQ(model->result()->timing.ratio, 0.0);
}

TEST_F(GradesTest, ResetClearsTheResultAndTheRun)
{
    session(snares(2));
    play(Play().position(1.02));
    model->calculateSummary();
    model->reset();
    EXPECT_FALSE(model->result());
    EXPECT_EQ(model->bestStreak(), 0);
    EXPECT_EQ(model->getGrade(), 0.0);
}

// A 4-bar groove at 120 bpm (kick and snare on the beats) replayed frame
// by frame at 60 fps, with hits off by 0, ±30, ±80 and ±150 ms.
TEST_F(GradesTest, ReplayOfAGroove)
{
    std::vector<SongNote> song;
    for (int beat = 0; beat < 16; ++beat)
    {
        song.push_back({1.0 + beat * 0.5, beat % 2 == 0 ? 36 : 38});
    }
    session(song);
    const double offsets[] = {0.0, 0.03, -0.03, 0.08, -0.08, 0.15, -0.15, 0.0};
    // The time comes first in the pair so that sorting orders by arrival; the frame loop stops at
    // the first later arrival and needs that order.
    std::vector<std::pair<double, qint64>> arrivals;
    for (int beat = 0; beat < 16; ++beat)
    {
        arrivals.push_back({1.0 + beat * 0.5 + offsets[beat % 8] + 0.02, song[beat].note});
    }
    std::sort(arrivals.begin(), arrivals.end());
    std::size_t next = 0;
    // Twelve seconds of frames, well past the last beat at 8.5, so that its outcome is settled
    // too.
    for (int frame = 0; frame < 60 * 12; ++frame)
    {
        const double shown = frame / 60.0;
        const double following = (frame + 1) / 60.0;
        // Takes the arrivals that fall before the next frame and judges them against the frame on
        // screen. This comes before the miss scan, so a note hit in this frame is already recorded
        // when the scan runs.
        for (; next < arrivals.size() && arrivals[next].first < following; ++next)
        {
            play(Play()
                     .note(arrivals[next].second)
                     .position(arrivals[next].first)
                     .velocity(std::nullopt)
                     .frameTime(shown));
        }
        for (const Midi& missed : model->checkIfNoteMissed(true, shown))
        {
            model->addMissedNote(missed, nullptr, shown);
        }
    }
    model->calculateSummary();
    const QList<SummaryTimingAccuracyItem>& items = model->result()->timing.items;
    EXPECT_EQ(items[0].count, 4); // the last of one bar pair through the third of the next
    // Each group of eight beats has four perfect hits (0, +30, -30 and 0 ms) and one each at +80
    // and -80 ms, and the song has two groups.
    EXPECT_EQ(items[1].count, 8);
    EXPECT_EQ(items[2].count, 2);
    EXPECT_EQ(items[3].count, 2);
    // The hits 150 ms off match no note, so each of the four produces two entries: its beat is
    // missed and the stroke itself is misplayed.
    EXPECT_EQ(items[4].count, 4);
    EXPECT_EQ(items[5].count, 4);
    // Only the 8 perfect hits of 16 notes count here. The 20 entries below are 12 matched hits, 4
    // missed and 4 misplayed.
    EXPECT_DOUBLE_EQ(model->result()->grade, 0.5);
    EXPECT_EQ(model->result()->hits.size(), 20);
}

} // namespace
} // namespace kadenzo::test
