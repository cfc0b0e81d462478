// The course model's side of a finished session, the metal course and a
// profile's achievements: the real tracker posts the session to the
// loopback server, whose scripted reward lists the model records for the
// chapter selected when the answer comes.
#include "activity/tracking_fixture.h"
#include "models/classes/note_highway_summary.h"
#include "models/state/course_model.h"
#include "models/state/notes_model.h"
#include "services/api/courses_api_service.h"
#include "services/database/courses_database_service.h"
#include "support/course_answers.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// The items as a JSON array (a braced single item would be copied, not listed).
QByteArray rewardsJson(std::initializer_list<nlohmann::json> items)
{
    // Starting from array() makes an empty list serialise as [] rather than null.
    nlohmann::json list = nlohmann::json::array();
    for (const nlohmann::json& item : items)
    {
        list.push_back(item);
    }
    return QByteArray::fromStdString(list.dump());
}

// Names the chapter and difficulty, which reward() below leaves out. The ids 3 and 17 match the
// chapter that select() sets up.
nlohmann::json rodReward(const char* difficulty, int rods)
{
    return {{"courseId", 3},
            {"courseTitle", "Course"},
            {"chapterId", 17},
            {"difficulty", difficulty},
            {"type", "EarnedTensionRods"},
            {"earnedTensionRods", rods},
            {"earnedDrumKeys", 0}};
}

// A reward without chapter or difficulty, for tests about counts and flags rather than about
// passing a chapter.
nlohmann::json reward(const char* type, int rods, int keys)
{
    return {{"courseId", 3},
            {"courseTitle", "Course"},
            {"type", type},
            {"earnedTensionRods", rods},
            {"earnedDrumKeys", keys}};
}

// 25 is the id loadMetalCourse() is expected to find. Another id gives a course that must not be
// taken for it.
nlohmann::json metalCourse(int id = 25)
{
    nlohmann::json course = courseAnswer();
    course["id"] = id;
    course["title"] = id == 25 ? "Metal" : "Other";
    return course;
}

// The notes model holds a real tracker whose session is posted when a song is finished, and the
// course model records the rewards in the answer. The tests script that answer and then look at
// the model's pending counts and flags.
class CourseRewardsTest : public TrackingFixture
{
protected:
    CourseRewardsTest()
        : m_database(*m_handler), m_coursesApi(api(), m_database),
          m_notes(std::make_unique<ActivityTrackingHandler>(trackerDependencies()))
    {
        m_courses.setServices({&m_database, &m_coursesApi, &activityApi()});
    }

    // Selects a chapter holding `moderateRods` moderate rods.
    std::shared_ptr<Chapter> select(std::int64_t moderateRods)
    {
        auto chapter = std::make_shared<Chapter>();
        chapter->id = 17;
        chapter->courseId = 3;
        chapter->earnedModerateTensionRods = moderateRods;
        m_courses.setSelectedChapter(chapter);
        return chapter;
    }

    // A performance of chapter part 7 ended with one hit.
    QFuture<void> finishSong(const NoteHighwaySummary* summary = nullptr)
    {
        // Tracking has to start first, so that calculateAchievements() has a session to end and
        // post.
        m_notes.trackingHandler()->startSongActivityTracking(TrackingPlayMode::performance, 7, 1);
        // Kept in a member because its address is passed to work that may still be running after
        // this function returns. A summary is passed by pointer too, so the caller must keep it
        // alive until the future is done.
        m_hits = {hit(38, TimingAccuracy::perfect, 0.5)};
        return m_courses.calculateAchievements(&m_notes, &m_hits, summary, ChapterLevel::moderate,
                                               std::nullopt, nullptr);
    }

    // The course model is given pointers to the database and service, so they are declared before
    // it and outlive it.
    CoursesDatabaseService m_database;
    CoursesApiService m_coursesApi;
    NotesModel m_notes;
    CourseModel m_courses;
    QList<NoteHit> m_hits;
};

// Whether a rod reward passes the selected chapter: a moderate reward that
// brings it to three rods does, unless it held three already or the session
// belonged to a free course's summary; a basic reward never does.
TEST_F(CourseRewardsTest, AModerateRewardThatBringsTheChapterToThreeRodsPassesIt)
{
    struct Case
    {
        const char* name;
        const char* difficulty;
        int rods;
        std::int64_t stored;
        std::optional<std::int64_t> summaryCourseIsFree; // none: no summary
        bool passed;
    };
    // In the first row 1 + 2 reaches three rods and passes. With 3 already stored there is nothing
    // left to pass, and three basic rods do not count. The last two rows differ just in isFree, so
    // that flag alone decides between them.
    const Case cases[] = {
        {"moderate 1 with 2 stored", "Moderate", 1, 2, std::nullopt, true},
        {"moderate 1 with 3 stored", "Moderate", 1, 3, std::nullopt, false},
        {"basic 3 with 0 stored", "Basic", 3, 0, std::nullopt, false},
        {"a free course's summary", "Moderate", 1, 2, 1, false},
        {"a paid course's summary", "Moderate", 1, 2, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The model is shared by the rows; the flag set by the first one would otherwise fail the
        // second.
        m_courses.setHasEarnedChapter(false);
        m_courses.setPendingTensionRods(std::nullopt);
        select(c.stored);
        answerPosts(rewardsJson({rodReward(c.difficulty, c.rods)}));
        // Lives until the end of this pass, after the await below, so the pointer given to
        // finishSong() stays valid.
        NoteHighwaySummary summary;
        if (c.summaryCourseIsFree)
        {
            summary.course.isFree = *c.summaryCourseIsFree;
        }
        await(finishSong(c.summaryCourseIsFree ? &summary : nullptr));
        // The pending count is recorded even when the chapter is not passed.
        EXPECT_EQ(m_courses.pendingTensionRods(), c.rods);
        EXPECT_EQ(m_courses.hasEarnedChapter(), c.passed);
    }
}

TEST_F(CourseRewardsTest, LaterRewardsOverwriteCountsAndEmptyOnesLeaveThem)
{
    select(0);
    // The rods go from 2 to 1, since a later reward replaces the count instead of adding to it,
    // and the reward of 0 leaves that 1 alone. The drum head needs no count to be recorded, and
    // the unknown type is skipped.
    answerPosts(rewardsJson({reward("EarnedTensionRods", 2, 0), reward("EarnedDrumKey", 0, 1),
                             reward("EarnedTensionRods", 1, 0), reward("EarnedTensionRods", 0, 0),
                             reward("EarnedDrumHead", 0, 0), reward("Unknown", 0, 0)}));
    ASSERT_TRUE(flushEvents()); // the model's first read of the stored switch
    // Attached after the flush so that earlier changes are not counted. Four of the six rewards
    // are recorded (2 rods, the key, 1 rod, the drum head), which with the tracker's own change
    // makes 5.
    QSignalSpy notified(&m_courses, &StateModel::changed);
    await(finishSong());
    EXPECT_EQ(m_courses.pendingTensionRods(), 1);
    EXPECT_EQ(m_courses.pendingDrumKeys(), 1);
    EXPECT_TRUE(m_courses.hasEarnedDrumHead());
    EXPECT_FALSE(m_courses.hasEarnedChapter());
    // The tracker's one, then one per recorded reward.
    EXPECT_EQ(notified.count(), 5);
}

TEST_F(CourseRewardsTest, WithoutASelectedChapterTheSessionIsPostedAndNothingRecorded)
{
    // These rewards would set the rods, the drum head and the passed flag if a chapter were
    // selected, so the empty results below come from the missing selection.
    answerPosts(rewardsJson({rodReward("Moderate", 3), reward("EarnedDrumHead", 0, 0)}));
    await(finishSong());
    EXPECT_EQ(posts().size(), 1);
    EXPECT_FALSE(m_courses.pendingTensionRods());
    EXPECT_FALSE(m_courses.hasEarnedDrumHead());
    EXPECT_FALSE(m_courses.hasEarnedChapter());
}

TEST_F(CourseRewardsTest, AFailedPostGivesNoRewards)
{
    // With 2 rods stored, one moderate rod would be enough to pass, yet no reward may be assumed
    // when the post fails.
    select(2);
    m_server.Route("/tracking/play-session", answer(500, errorBody("server-error", 500)));
    // The failure stays inside the model: the future finishes normally, and the session is posted
    // once without a retry.
    EXPECT_NO_THROW(await(finishSong()));
    EXPECT_EQ(posts().size(), 1);
    EXPECT_FALSE(m_courses.pendingTensionRods());
    EXPECT_FALSE(m_courses.hasEarnedChapter());
}

// The chapter selected when the answer comes gets the rewards; the record
// selected then stays the one in use after the chapter list is replaced.
TEST_F(CourseRewardsTest, TheChapterSelectedWhenTheAnswerComesGetsTheRewards)
{
    // The server keeps this answer back until ReleaseHeld(), which leaves time to change the
    // selection while the post is under way.
    TestHttpServer::Response held = answer(200, rewardsJson({rodReward("Moderate", 1)}));
    held.hold = true;
    m_server.Route("/tracking/play-session", held);
    select(0);
    QFuture<void> done = finishSong();
    // The post must have reached the server before the selection changes; otherwise the session
    // could be sent after the change and the test would prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([this] { return posts().size() == 1; }, 5000));

    // The chapter selected at the start holds no rods, this one holds 2. The reward of 1 therefore
    // passes the chapter just when it is applied to this record.
    Chapter stored;
    stored.id = 17;
    stored.earnedModerateTensionRods = 2;
    m_courses.updateChapters({stored});
    m_courses.setSelectedChapter(m_courses.chapters().first());
    m_courses.setSelectedChapterIndex(0);
    // Weak, so the test does not keep the record alive itself. That it has not expired later shows
    // that the model still holds it.
    const std::weak_ptr<Chapter> selected = m_courses.chapters().first();
    // Same id with 0 rods: if the model looked the chapter up in the new list, 0 + 1 would not
    // pass it.
    Chapter reloaded = stored;
    reloaded.earnedModerateTensionRods = 0;
    m_courses.updateChapters({reloaded});
    m_server.ReleaseHeld();
    await(done);

    ASSERT_FALSE(selected.expired());
    EXPECT_EQ(m_courses.selectedChapter(), selected.lock());
    // The list now holds a new object for chapter 17, while the selection still points to the old
    // one.
    EXPECT_NE(m_courses.chapters().first(), selected.lock());
    EXPECT_EQ(m_courses.pendingTensionRods(), 1);
    EXPECT_TRUE(m_courses.hasEarnedChapter()); // 1 and the selected record's 2
}

TEST_F(CourseRewardsTest, TheMetalCourseIsTakenFromTheCatalogueOrFetchedOnce)
{
    struct Case
    {
        const char* name;
        QList<std::int64_t> known; // the catalogue before
        nlohmann::json served;     // null: no request expected
        int status;
        bool found;
    };
    // The last two rows both end in failure after one request: in one the answer lacks course 25,
    // in the other the server refuses.
    const Case cases[] = {
        {"in the catalogue", {3, 25}, nullptr, 200, true},
        {"fetched with others", {3}, nlohmann::json::array({metalCourse(3), metalCourse()}), 200, true},
        {"fetched alone", {}, nlohmann::json::array({metalCourse()}), 200, true},
        {"still missing", {3}, nlohmann::json::array({metalCourse(3)}), 200, false},
        {"the fetch fails", {3}, nlohmann::json::array(), 500, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        QList<Course> known;
        for (std::int64_t id : c.known)
        {
            Course course;
            course.id = id;
            known.append(course);
        }
        // Replaces the catalogue for each row, so a course 25 fetched by an earlier row cannot
        // satisfy the next one.
        m_courses.updateCourses(known);
        m_server.ClearRequests();
        m_server.Route("/courses", c.status == 200 ? answer(200, QByteArray::fromStdString(c.served.dump()))
                                                   : answer(c.status, errorBody("server-error", c.status)));
        QFuture<Course> metal = m_courses.loadMetalCourse();
        if (c.found)
        {
            EXPECT_EQ(await(metal).id, 25);
        }
        else
        {
            // A course that cannot be found makes the future fail, rather than giving a blank
            // course.
            EXPECT_TRUE(awaitFailure(metal));
        }
        // Requests were cleared for this row, so a known course means 0 and a missing one exactly
        // 1, whether or not the fetch helped.
        EXPECT_EQ(m_server.RequestsFor("/courses").size(), c.served.is_null() ? 0 : 1);
    }
}

TEST_F(CourseRewardsTest, ProfileAchievementsComeFromTheGivenListOrTheServer)
{
    ProfileCourseAchievements given;
    given.title = QStringLiteral("Given");
    // A given list is returned as it is, without asking the server; the check below covers
    // requests to any path.
    EXPECT_EQ(await(m_courses.getProfileAchievements(QStringLiteral("u7"), QList{given})).first().title,
              QStringLiteral("Given"));
    EXPECT_TRUE(m_server.Requests().isEmpty());

    // rewardsJson() serves here just to wrap one course in an array. With no list given, the user
    // id becomes part of the requested path.
    m_server.Route("/courses/all/u7", answer(200, rewardsJson({metalCourse()})));
    const QList<ProfileCourseAchievements> fetched =
        await(m_courses.getProfileAchievements(QStringLiteral("u7"), std::nullopt));
    ASSERT_EQ(fetched.size(), 1);
    EXPECT_EQ(fetched.first().title, QStringLiteral("Metal"));
    EXPECT_EQ(m_server.RequestsFor("/courses/all/u7").size(), 1);
}

} // namespace
} // namespace kadenzo::test
