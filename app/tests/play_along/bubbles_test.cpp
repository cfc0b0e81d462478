// The tutorial's speech bubble.
#include "judging_fixture.h"

#include "models/state/duration_model.h"

namespace kadenzo::test
{
namespace
{

class BubblesTest : public JudgingFixture
{
protected:
    QList<std::int64_t> bubbleNoteNumbers() const
    {
        QList<std::int64_t> notes;
        for (const Midi& note : model->bubbleNotes())
        {
            notes.append(note.note);
        }
        return notes;
    }

    DurationModel songClock{PlayAlongMode::tutorial};
};

TEST_F(BubblesTest, HitNowPointsAtTheChordByLane)
{
    session({{2.0, 36}, {2.0, 38}, {2.0, 42}, {3.0, 38}}, PlayAlongMode::tutorial);
    songClock.timeUpdated({2.0, 10.0, 0.0, 0.0}, nullptr, nullptr, nullptr, nullptr, nullptr);
    model->showTutorialBubble(songClock, TutorialBubbleType::hitNow);
    EXPECT_EQ(bubbleNoteNumbers(), (QList<std::int64_t>{42, 38, 36}));
    EXPECT_TRUE(model->isTutorialBubbleVisible());

    // The driver takes a hit note out of the shown bubble.
    play(Play().note(38).position(2.02).waiting(true));
    model->removeNoteFromBubble(*lastHit().midi);
    EXPECT_EQ(bubbleNoteNumbers(), (QList<std::int64_t>{42, 36}));

    // A new prompt leaves out the part of the chord just played.
    session({{2.0, 36}, {2.0, 38}, {2.0, 42}, {3.0, 38}}, PlayAlongMode::tutorial);
    play(Play().note(38).position(2.02).waiting(true));
    model->showTutorialBubble(songClock, TutorialBubbleType::hitNow);
    EXPECT_EQ(bubbleNoteNumbers(), (QList<std::int64_t>{42, 36}));

    songClock.timeUpdated({3.5, 10.0, 0.0, 0.0}, nullptr, nullptr, nullptr, nullptr, nullptr);
    model->showTutorialBubble(songClock, TutorialBubbleType::hitNow);
    EXPECT_TRUE(model->bubbleNotes().isEmpty());
    EXPECT_TRUE(model->isTutorialBubbleVisible());
}

TEST_F(BubblesTest, EachPraiseHidesOnItsOwnTimer)
{
    session({{2.0, 38}}, PlayAlongMode::tutorial);
    model->showTutorialBubble(songClock, TutorialBubbleType::perfect);
    clock.advance(std::chrono::milliseconds(500));
    model->showTutorialBubble(songClock, TutorialBubbleType::perfect);
    clock.advance(std::chrono::milliseconds(199));
    EXPECT_TRUE(model->isTutorialBubbleVisible());
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(model->isTutorialBubbleVisible());
}

TEST_F(BubblesTest, IntroductorySequences)
{
    struct Case
    {
        bool restart;
        std::optional<TutorialBubbleType> afterEight;
    };
    for (const Case& c : {Case{false, TutorialBubbleType::tutorial3}, Case{true, std::nullopt}})
    {
        session({{2.0, 38}}, PlayAlongMode::tutorial);
        model->startModerateTutorial(model->restartCounter());
        EXPECT_EQ(model->tutorialBubbleType(), TutorialBubbleType::tutorial2);
        EXPECT_TRUE(model->isTutorialBubbleVisible());
        if (c.restart)
        {
            model->restart();
        }
        clock.advance(std::chrono::milliseconds(7000));
        EXPECT_FALSE(model->isTutorialBubbleVisible());
        clock.advance(std::chrono::milliseconds(1000));
        EXPECT_EQ(model->isTutorialBubbleVisible(), c.afterEight.has_value());
        EXPECT_EQ(model->tutorialBubbleType(), c.afterEight.value_or(TutorialBubbleType::tutorial2));
        clock.advance(std::chrono::milliseconds(7000));
        EXPECT_FALSE(model->isTutorialBubbleVisible());
    }
}

} // namespace
} // namespace kadenzo::test
