// The tutorial's speech bubble.
#include "judging_fixture.h"

#include "models/play_along/highway_bubbles.h"
#include "models/play_along/playable_notes.h"

namespace kadenzo::test
{
namespace
{

// The bubble on its own over a song, and the session's introductory
// sequences that a restart ends.
class BubblesTest : public JudgingFixture
{
protected:
    // The song in time order, as the session holds it.
    void setSong(const std::vector<SongNote>& notes)
    {
        song.clear();
        for (const SongNote& n : notes)
        {
            song.append(Midi{song.size(), n.time, n.duration, n.note, n.velocity, int(song.size())});
        }
        playable.invalidate();
    }

    // A valid hit of that song note, as judging records it.
    static NoteHit hitOf(const Midi& songNote)
    {
        NoteHit hit;
        hit.timingAccuracy = TimingAccuracy::late;
        hit.midi = songNote;
        hit.note = songNote.note;
        return hit;
    }

    QList<std::int64_t> numbersOf(const QList<Midi>& notes) const
    {
        QList<std::int64_t> numbers;
        for (const Midi& note : notes)
        {
            numbers.append(note.note);
        }
        return numbers;
    }

    QList<Midi> song;
    PlayableNotes playable{song};
    QList<NoteHit> hits;
    int timedChanges = 0;
    HighwayBubbles bubbles{playable, clock, [this]() { ++timedChanges; }};
};

TEST_F(BubblesTest, HitNowPointsAtTheChordByLane)
{
    setSong({{2.0, 36}, {2.0, 38}, {2.0, 42}, {3.0, 38}});
    bubbles.show(2.0, TutorialBubbleType::hitNow, hits);
    EXPECT_EQ(numbersOf(bubbles.notes()), (QList<std::int64_t>{42, 38, 36}));
    EXPECT_TRUE(bubbles.isVisible());

    // The driver takes a hit note out of the shown bubble.
    bubbles.removeNote(song.at(1));
    EXPECT_EQ(numbersOf(bubbles.notes()), (QList<std::int64_t>{42, 36}));

    // A new prompt leaves out the part of the chord just played.
    HighwayBubbles fresh(playable, clock, {});
    hits.append(hitOf(song.at(1)));
    fresh.show(2.0, TutorialBubbleType::hitNow, hits);
    EXPECT_EQ(numbersOf(fresh.notes()), (QList<std::int64_t>{42, 36}));

    fresh.show(3.5, TutorialBubbleType::hitNow, hits);
    EXPECT_TRUE(fresh.notes().isEmpty());
    EXPECT_TRUE(fresh.isVisible());
}

TEST_F(BubblesTest, EachPraiseHidesOnItsOwnTimer)
{
    setSong({{2.0, 38}});
    bubbles.show(0.0, TutorialBubbleType::perfect, hits);
    clock.advance(std::chrono::milliseconds(500));
    bubbles.show(0.0, TutorialBubbleType::perfect, hits);
    clock.advance(std::chrono::milliseconds(199));
    EXPECT_TRUE(bubbles.isVisible());
    EXPECT_EQ(timedChanges, 0);
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(bubbles.isVisible());
    EXPECT_EQ(timedChanges, 1);
}

// A long tutorial praises hundreds of hits: a praise's timer is let go once
// it has hidden the bubble, so what is held does not grow with the praises.
TEST_F(BubblesTest, APraisesTimerIsLetGoOnceItHasFired)
{
    setSong({{2.0, 38}});
    for (int praise = 0; praise < 50; ++praise)
    {
        bubbles.show(0.0, TutorialBubbleType::perfect, hits);
        clock.advance(std::chrono::milliseconds(800));
        EXPECT_FALSE(bubbles.isVisible());
    }
    EXPECT_EQ(timedChanges, 50);
    EXPECT_LE(clock.heldHandleCount(), 1);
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
