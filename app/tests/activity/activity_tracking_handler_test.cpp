/*
 * Checks what the activity tracker posts for free play, songs, tutorials and practice loops, and
 * which sessions stay open afterwards. A test opens sessions, plays notes or supplies judged hits,
 * ends the tracking and reads the posts a local server has received. A session leaves the list
 * only after its post has succeeded, so a failed one is sent again at the next end. Ending is
 * asynchronous, and several tests act between the call and its answer by opening sessions, ending
 * twice or destroying the tracker.
 */
#include "activity/tracking_fixture.h"
#include "models/state/course_model.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

class ActivityTrackingHandlerTest : public TrackingFixture
{
protected:
    // Posts succeed from the start; a test that needs a failure or rewards replaces the answer.
    ActivityTrackingHandlerTest() { answerPosts(); }

    // The fraction in the default velocity shows that it is cut off: 100.7 is posted as 100, where
    // rounding would give 101.
    void play(int note, std::optional<double> velocity = 100.7)
    {
        tracker().notePlayed(Note{QStringLiteral("kit"), note, velocity, 0});
    }

    // Ends with a copy of `hits` (none: without hits).
    QList<TrackingSessionResponse> end(std::optional<QList<NoteHit>> hits,
                                       std::optional<ChapterLevel> level = std::nullopt,
                                       const std::optional<Chapter>& chapter = std::nullopt)
    {
        // The tracker gets the address of the local copy, which lives until the wait is over. Its
        // changes to the hits are lost to the caller, so a test that reads them needs endWith.
        return await(
            tracker().endActivityTracking(hits ? &*hits : nullptr, nullptr, &m_courses, level, chapter));
    }

    // Ends with the caller's own list.
    QFuture<QList<TrackingSessionResponse>> endWith(QList<NoteHit>& hits)
    {
        // Returns at once, which lets a test look at its hits, or open another session, before the
        // post is answered. The list has to outlive the call.
        return tracker().endActivityTracking(&hits, nullptr, &m_courses);
    }

    static QList<nlohmann::ordered_json> notes(const nlohmann::ordered_json& post)
    {
        QList<nlohmann::ordered_json> result;
        for (const auto& record : post["data"])
        {
            result.append(record);
        }
        return result;
    }

    CourseModel m_courses;
};

// Opening free play sets no start time; the first note does. Played at 7.9 seconds after noon, it
// gives a start of noon + 7 in whole seconds, while the note itself keeps the fraction in its
// time.
TEST_F(ActivityTrackingHandlerTest, FreePlayStartsAtItsFirstNoteAndIsPostedOnEnd)
{
    tracker().startFreePlayTracking();
    m_clock.time = QDateTime(QDate(2026, 3, 1), QTime(12, 0, 7, 900), Qt::UTC);
    play(38);
    play(146, std::nullopt);
    m_clock.time = QDateTime(QDate(2026, 3, 1), QTime(12, 5), Qt::UTC);
    // Ending without hits is what posts a free play, with the notes collected by notePlayed as its
    // data.
    EXPECT_TRUE(end(std::nullopt).isEmpty());

    ASSERT_EQ(posts().size(), 1);
    const auto post = posts()[0];
    const std::int64_t noon = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC).toSecsSinceEpoch();
    EXPECT_EQ(post["startTs"], noon + 7);
    EXPECT_EQ(post["endTs"], noon + 300);
    EXPECT_EQ(post["playMode"], "FreePlay");
    ASSERT_EQ(post["data"].size(), 2u);
    EXPECT_EQ(post["data"][0]["note"], 38);
    EXPECT_DOUBLE_EQ(post["data"][0]["time"].get<double>(), static_cast<double>(noon) + 7.9);
    EXPECT_EQ(post["data"][0]["velocity"], 100);
    // A note without a velocity is posted with an explicit null, not with zero.
    EXPECT_TRUE(post["data"][1]["velocity"].is_null());
    EXPECT_TRUE(tracker().sessions().isEmpty());
}

// Nothing is sent or logged, but the empty session is still closed, so it cannot block the next
// one.
TEST_F(ActivityTrackingHandlerTest, FreePlayWithoutNotesIsNotPosted)
{
    tracker().startFreePlayTracking();
    end(std::nullopt);
    EXPECT_TRUE(posts().isEmpty());
    EXPECT_TRUE(m_events.isEmpty());
    EXPECT_TRUE(tracker().sessions().isEmpty());
}

// Free play is the fallback while nothing else runs: asking for it with a song open adds no second
// session.
TEST_F(ActivityTrackingHandlerTest, FreePlayOpensOnlyWhenNothingIsOpen)
{
    tracker().startSongActivityTracking(TrackingPlayMode::performance, 5, 10);
    tracker().startFreePlayTracking();
    ASSERT_EQ(tracker().sessions().size(), 1);
    play(38);
    // The first session is no free play: ending without hits leaves it.
    end(std::nullopt);
    EXPECT_TRUE(posts().isEmpty());
    EXPECT_EQ(tracker().sessions().size(), 1);
}

TEST_F(ActivityTrackingHandlerTest, TutorialPostsOnlyPlayedHitsAsPerfectPerformance)
{
    tracker().startSongActivityTracking(TrackingPlayMode::tutorial, 12, 200);
    QList<NoteHit> hits = {hit(38, TimingAccuracy::late, 0.4), hit(36, TimingAccuracy::misplayed, 0.9),
                           hit(42, TimingAccuracy::missed, std::nullopt),
                           hit(44, TimingAccuracy::early, 0.0)};
    // Not awaited yet, because the hits are checked before the post is answered: the new judgement
    // must already be in the caller's list when the call returns.
    const auto ending = endWith(hits);
    // The caller's hits are the tutorial's judgement at once; the misplayed
    // kick stays as it was.
    const QList<std::pair<TimingAccuracy, std::optional<double>>> judged = {{TimingAccuracy::perfect, 1.0},
                                                                            {TimingAccuracy::misplayed, 0.9},
                                                                            {TimingAccuracy::perfect, 1.0},
                                                                            {TimingAccuracy::perfect, 1.0}};
    for (qsizetype i = 0; i < hits.size(); ++i)
    {
        EXPECT_EQ(hits[i].timingAccuracy, judged[i].first) << i;
        EXPECT_EQ(hits[i].dynamicConsistency, judged[i].second) << i;
    }
    await(ending);

    ASSERT_EQ(posts().size(), 1);
    const auto post = posts()[0];
    EXPECT_EQ(post["playMode"], "Performance");
    EXPECT_EQ(post["chapterPartId"], 12);
    EXPECT_EQ(post["totalNotes"], 200);
    const auto records = notes(post);
    // Three of the four hits go out. The missed and the early one count as played here and are
    // raised to perfect; only the misplayed one is left out.
    ASSERT_EQ(records.size(), 3);
    for (const auto& record : records)
    {
        EXPECT_EQ(record["timingAccuracyType"], "Perfect");
        EXPECT_EQ(record["timingAccuracy"], 1.0);
        EXPECT_EQ(record["dynamicConsistency"], 1.0);
        EXPECT_NE(record["note"], 36);
    }
    // The played hits count as set to 1.0; the misplayed kick keeps its 0.9.
    EXPECT_EQ(post["totalNotesHands"], 2);
    // Counted over all four hits and not over the posted records: 38 and 42 are hands, 44 and the
    // misplayed 36 are feet. The kick therefore counts although its record is not sent.
    EXPECT_EQ(post["totalNotesFeet"], 2);
}

// A hit counts for a hand or a foot only with a consistency above zero. Of the five, the late one
// has none and the early one has 0.0, which leaves one hand; the misplayed 44 and the altered hit
// make two feet.
TEST_F(ActivityTrackingHandlerTest, HandAndFootCountsNeedADynamicConsistency)
{
    tracker().startSongActivityTracking(TrackingPlayMode::performance, 12, 200);
    NoteHit kickOnSnare = hit(38, TimingAccuracy::perfect, 0.5);
    // The hit was judged as 38 but played as 36, and it counts as a foot: the note that was played
    // decides.
    kickOnSnare.midi->note = 36;
    end(QList<NoteHit>{hit(38, TimingAccuracy::perfect, 0.8), hit(38, TimingAccuracy::late, std::nullopt),
                       hit(42, TimingAccuracy::early, 0.0), hit(44, TimingAccuracy::misplayed, 0.3, false),
                       kickOnSnare});

    const auto post = posts().value(0);
    EXPECT_EQ(post["playMode"], "Performance");
    EXPECT_EQ(post["totalNotes"], 200);
    EXPECT_EQ(post["totalNotesHands"], 1);
    EXPECT_EQ(post["totalNotesFeet"], 2);
    // Hits left out of the hand and foot counts are still posted as records.
    EXPECT_EQ(post["data"].size(), 5u);
    EXPECT_TRUE(post["chapterPartLoopId"].is_null());
    EXPECT_TRUE(post["loopCompleted"].is_null());
}

// Three notes are involved, but the song's post holds one record, taken from the judged hits and
// not from notes played in the meantime. The free play that was open before is not posted.
TEST_F(ActivityTrackingHandlerTest, EndWithHitsPostsOnlyTheSongAndReopensFreePlay)
{
    answerPosts(R"([{"courseId":1,"courseTitle":"A","type":"EarnedTensionRods","earnedTensionRods":3,)"
                R"("earnedDrumKeys":0}])");
    tracker().startFreePlayTracking();
    play(38);
    tracker().startSongActivityTracking(TrackingPlayMode::practiceSong, 9, 50);
    play(40);
    ASSERT_TRUE(flushEvents()); // the model's first read of the stored switch
    QSignalSpy notified(&m_courses, &StateModel::changed);

    const auto rewards = end(QList<NoteHit>{hit(38, TimingAccuracy::perfect, 0.5)});

    ASSERT_EQ(posts().size(), 1);
    EXPECT_EQ(posts()[0]["playMode"], "PracticeSong");
    EXPECT_EQ(posts()[0]["data"].size(), 1u);
    ASSERT_EQ(rewards.size(), 1);
    EXPECT_EQ(rewards[0].earnedTensionRods, 3);
    // The reward reaches the course model in one change signal, besides being returned to the
    // caller.
    EXPECT_EQ(notified.count(), 1);
    ASSERT_EQ(tracker().sessions().size(), 1);
    EXPECT_EQ(tracker().sessions()[0]->kind, ActivityTracking::Kind::freePlay);
    // A new free play is opened after the song, without the note of the earlier one.
    EXPECT_TRUE(tracker().sessions()[0]->data.isEmpty());
}

// The app quitting while a post is out: the end fails with the tracker, and
// the answer that comes after it touches nothing (the sanitized run reports
// a use after free otherwise).
TEST_F(ActivityTrackingHandlerTest, AnAnswerAfterTheTrackerHasGoneFailsTheEnd)
{
    // Both rounds end by different ways, without hits for free play and with hits for a song, and
    // each must fail in the same manner once the tracker is gone.
    for (const bool song : {false, true})
    {
        SCOPED_TRACE(song ? "song" : "free play");
        tracker().startFreePlayTracking();
        if (song)
        {
            tracker().startSongActivityTracking(TrackingPlayMode::performance, 5, 10);
        }
        play(38);
        QList<NoteHit> hits{hit(38, TimingAccuracy::perfect, 0.5)};
        const auto ended = song ? endWith(hits) : tracker().endActivityTracking(nullptr, nullptr, &m_courses);
        dropTracker();

        // The end fails as the tracker goes; the post it sent still reaches
        // the server, whose answer then finds nobody.
        const std::exception_ptr failure = awaitFailure(ended);
        EXPECT_THROW(std::rethrow_exception(failure), UnfinishedOperation);
        // The server keeps its list across the two rounds, so the second expects the first post as
        // well.
        const qsizetype sent = song ? 2 : 1;
        EXPECT_TRUE(QTest::qWaitFor([this, sent] { return posts().size() == sent; })) << posts().size();
    }
}

// A chapter part of 0 means it is not known yet. The chapter is fetched by course 3 and chapter
// 17, and after that the stored difficulty for the given level supplies the part id 55 for the
// post.
TEST_F(ActivityTrackingHandlerTest, UnknownChapterPartIsLookedUpAfterFetchingTheChapter)
{
    Chapter chapter;
    chapter.id = 17;
    chapter.courseId = 3;
    m_storedDifficulty = Difficulty{55, 1, QStringLiteral("Moderate"), 17};
    tracker().startSongActivityTracking(TrackingPlayMode::performance, 0, 10);
    end(QList<NoteHit>{hit(38, TimingAccuracy::perfect, 0.5)}, ChapterLevel::moderate, chapter);

    ASSERT_EQ(m_fetchedChapters.size(), 1);
    EXPECT_EQ(m_fetchedChapters[0], (std::pair<std::int64_t, std::int64_t>{3, 17}));
    EXPECT_EQ(posts().value(0)["chapterPartId"], 55);
}

// Starting a loop also closes the one before it. The first call has no earlier loop and posts
// nothing; the second posts loop 70, since it was marked as completed.
TEST_F(ActivityTrackingHandlerTest, LoopSessions)
{
    ChapterLoop first{70, 7, 10, 1, false, {}};
    ChapterLoop second{71, 7, 16, 1, false, {}};
    tracker().startLoopActivityTracking(std::nullopt, nullptr, &m_courses, first);
    tracker().markCurrentLoopCompleted();
    // Played through: the completed loop is posted with the hits so far.
    tracker().startLoopActivityTracking(QList<NoteHit>{hit(38, TimingAccuracy::perfect, 0.5)}, nullptr,
                                        &m_courses, second);
    // The start's own result is not awaited here, so the test waits until the post arrives.
    ASSERT_TRUE(QTest::qWaitFor([this] { return posts().size() == 1; }, 5000));
    EXPECT_EQ(posts()[0]["playMode"], "PracticeLoop");
    EXPECT_EQ(posts()[0]["chapterPartId"], 7);
    EXPECT_EQ(posts()[0]["chapterPartLoopId"], 70);
    EXPECT_EQ(posts()[0]["loopCompleted"], 1);
    EXPECT_EQ(m_completedLoops, (QList<std::int64_t>{70}));
    // Only the second loop is left: the completed one went with its post.
    ASSERT_EQ(tracker().sessions().size(), 1);

    // Left before the second loop was played through.
    end(QList<NoteHit>{hit(38, TimingAccuracy::late, 0.5), hit(40, TimingAccuracy::early, 0.5)});
    ASSERT_EQ(posts().size(), 2);
    EXPECT_EQ(posts()[1]["chapterPartLoopId"], 71);
    // A loop that is left early is posted as well, with its hits but with null instead of 0 for
    // completion, and it is not added to the completed loops.
    EXPECT_TRUE(posts()[1]["loopCompleted"].is_null());
    EXPECT_EQ(posts()[1]["data"].size(), 2u);
    EXPECT_EQ(m_completedLoops.size(), 1);
}

TEST_F(ActivityTrackingHandlerTest, EveryPostReportsTheDeviceOfItsMoment)
{
    // Set after the tracker's fixture was built, so the logged text shows that the device is asked
    // for when posting and not remembered from the start.
    m_device = ActivityTrackingHandler::deviceText(false, true);
    tracker().startFreePlayTracking();
    play(38);
    goOffline();
    EXPECT_TRUE(failureAs<ErrorResponse>(awaitFailure(tracker().endActivityTracking())));
    ASSERT_EQ(m_events.size(), 1);
    EXPECT_EQ(m_events[0].parameters, (QVariantList{"FreePlay", "Volantix 2 "}));
    // The failed free play stays open and goes out at the next end.
    EXPECT_EQ(tracker().sessions().size(), 1);
    // The first flag wins: with both set the text is that of the drum kit.
    EXPECT_EQ(ActivityTrackingHandler::deviceText(true, true), "Electronic drum kit");
    EXPECT_EQ(ActivityTrackingHandler::deviceText(false, false), "Volantix");
}

// Ending the second song sends two posts, the failed one first and then the new one, which makes
// three with the first attempt.
TEST_F(ActivityTrackingHandlerTest, FailedSongIsResentUnchangedAndTheNextSongCountsOnce)
{
    m_server.Route("/tracking/play-session", answer(503, errorBody("unavailable", 503)));
    tracker().startSongActivityTracking(TrackingPlayMode::performance, 11, 100);
    QList<NoteHit> firstSong{hit(38, TimingAccuracy::perfect, 0.5)};
    EXPECT_TRUE(failureAs<ErrorResponse>(awaitFailure(endWith(firstSong))));
    ASSERT_EQ(posts().size(), 1);
    // Kept whole for the comparison below. The clock moves on by 240 seconds before the resend, so
    // equality also proves that the end time is that of the first attempt.
    const auto firstAttempt = posts()[0];

    answerPosts();
    m_clock.time = m_clock.time.addSecs(240);
    tracker().startSongActivityTracking(TrackingPlayMode::performance, 12, 80);
    end(QList<NoteHit>{hit(42, TimingAccuracy::late, 0.5), hit(42, TimingAccuracy::late, 0.5)});

    ASSERT_EQ(posts().size(), 3);
    EXPECT_EQ(posts()[1], firstAttempt);
    EXPECT_EQ(posts()[2]["chapterPartId"], 12);
    // The hits belong to the song that ended last; the resent one must not receive them, nor may
    // its own record for note 38 turn up here.
    EXPECT_EQ(posts()[2]["data"].size(), 2u);
    EXPECT_EQ(posts()[2]["data"][0]["note"], 42);
}

// When a post is answered, only the session it carried may be removed. Clearing the whole list at
// that point would also lose the song, and later the loop, opened while the answer was awaited.
TEST_F(ActivityTrackingHandlerTest, SessionOpenedWhileAPostWaitsSurvives)
{
    tracker().startFreePlayTracking();
    play(38);
    auto ending = tracker().endActivityTracking();
    tracker().startSongActivityTracking(TrackingPlayMode::performance, 12, 80);
    await(ending);

    ASSERT_EQ(tracker().sessions().size(), 1);
    EXPECT_EQ(tracker().sessions()[0]->kind, ActivityTracking::Kind::song);

    QList<NoteHit> songHits{hit(38, TimingAccuracy::perfect, 0.5)};
    auto endingSong = endWith(songHits);
    // No hits are passed, and the song's post is still out, so this only adds the loop to the open
    // sessions.
    tracker().startLoopActivityTracking(std::nullopt, nullptr, &m_courses,
                                        ChapterLoop{70, 7, 10, 1, false, {}});
    await(endingSong);
    ASSERT_EQ(tracker().sessions().size(), 1);
    EXPECT_EQ(tracker().sessions()[0]->kind, ActivityTracking::Kind::loop);
}

} // namespace
} // namespace kadenzo::test

namespace kadenzo::test
{
namespace
{

// The second end begins while the first is still waiting and the session is still in the list, so
// it must see that its post is already under way. Both futures finish normally, but the server
// receives the song once.
TEST_F(ActivityTrackingHandlerTest, OverlappingEndsPostASessionOnce)
{
    tracker().startSongActivityTracking(TrackingPlayMode::performance, 12, 80);
    QList<NoteHit> hits = {hit(38, TimingAccuracy::perfect, 0.5)};
    auto first = endWith(hits);
    auto second = endWith(hits);
    await(first);
    await(second);
    EXPECT_EQ(posts().size(), 1);
}

} // namespace
} // namespace kadenzo::test
