/*
 * Runs the course service against a local test server and checks where each answer ends up: in the
 * model, in the database or in the failure handed to the caller. A test routes a JSON answer to a
 * path, awaits the service call and then reads the model, the tables or both. The builders at the
 * top give complete answers, and a test changes or removes one field to get the case it needs. The
 * service writes through the same database object that the tests read from, so a stored row can be
 * checked as soon as the call has been awaited.
 */
#include "api/api_fixture.h"
#include "models/responses/error_response.h"
#include "models/state/course_model.h"
#include "services/api/courses_api_service.h"
#include "services/api/reading_failure.h"
#include "services/database/courses_database_service.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// Note and velocity are fixed because the tests follow only the completed flag and the tag ids
// through storage. Each tag id is expected to become one row that links it to the loop.
nlohmann::json loop(std::int64_t id, bool completed, std::vector<std::int64_t> tags)
{
    return {{"id", id}, {"note", 10}, {"velocity", 1}, {"completed", completed}, {"skillTagIds", tags}};
}

// Without parts the key is left out altogether instead of being sent as null or as an empty list.
// The test that reads a course again after its chapter depends on this: a chapter that says
// nothing about its parts must not remove the stored ones.
nlohmann::json chapter(std::int64_t id, std::optional<nlohmann::json> parts = std::nullopt)
{
    nlohmann::json result = {{"id", id},
                             {"level", 1},
                             {"title", "Chapter"},
                             {"description", "A song"},
                             {"bpms", "120"},
                             {"bpm", 120},
                             {"songTitle", "Song"},
                             {"timeSignatures", {"4/4", "3/4"}},
                             {"artist", "Band"},
                             {"hasVocals", true},
                             {"hasInstrumentals", false},
                             {"hasAlbumArt", true},
                             {"earnedBasicTensionRods", 3},
                             {"earnedModerateTensionRods", 1},
                             {"drumHead", true}};
    if (parts)
    {
        result["parts"] = *parts;
    }
    return result;
}

// `chapters` is a JSON array built with json::array(): braces around a single
// json value copy it with one compiler and wrap it in an array with another.
nlohmann::json course(std::int64_t id, std::int64_t level, nlohmann::json chapters = nullptr)
{
    // With no chapters given, the key is still sent, with the value null, and the course then
    // reads as one with an empty chapter list.
    return {{"id", id},
            {"level", level},
            {"title", "Course " + std::to_string(id)},
            {"description", "About"},
            {"chapterCount", 5},
            {"earnedTensionRods", 12},
            {"earnedDrumHeads", 2},
            {"earnedDrumKeys", 1},
            {"chapters", chapters}};
}

// Two or more objects in braces become a JSON array here, since nlohmann::json builds an object
// only when each element is itself a pair starting with a string.
QByteArray body(const nlohmann::json& json)
{
    return QByteArray::fromStdString(json.dump());
}

// The member order matters: the service is given a reference to the database object, so that
// object has to be constructed before it and destroyed after it.
class CoursesTest : public ApiFixture
{
protected:
    CoursesTest() : m_database(*m_handler), m_service(api(), m_database)
    {
        storeTokens(QStringLiteral("access-1"), 3600);
    }

    // Counts the tag links of one loop; the part_tag_id column holds the loop's id. COUNT(*) gives
    // one row even when nothing matches, so the first cell can be read without a check. std::get
    // throws if the cell is not an integer.
    std::int64_t tagCount(std::int64_t loopId)
    {
        return std::get<std::int64_t>(
            query("SELECT COUNT(*) FROM chapter_part_tag_mappings WHERE part_tag_id = ?", {loopId})[0][0]
                .second);
    }

    CoursesDatabaseService m_database;
    CoursesApiService m_service;
    CourseModel m_courses;
};

// The answer lists the course of level 2 first, so finding level 1 at index 0 shows that the order
// comes from the level and not from the answer or the id.
TEST_F(CoursesTest, CoursesAreStoredAndHandedOverByLevel)
{
    m_server.Route("/courses",
                   answer(200, body({course(1, 2, nlohmann::json::array({chapter(11)})), course(2, 1)})));
    await(m_service.getCourses(&m_courses));

    ASSERT_EQ(m_courses.courses().size(), 2);
    EXPECT_EQ(m_courses.courses()[0].level, 1);
    EXPECT_EQ(m_courses.courses()[1].level, 2);
    EXPECT_EQ(count("courses"), 2);
    // The chapter was sent inside course 1 and is stored under that id. Its two time signatures
    // arrive as a JSON array and are kept as one text, joined with a comma and a space.
    const auto chapters = await(m_database.getChapters(1));
    ASSERT_EQ(chapters.size(), 1);
    EXPECT_EQ(chapters[0].bpm, 120.0);
    EXPECT_EQ(chapters[0].timeSignatures, "4/4, 3/4");
}

TEST_F(CoursesTest, OneCourseIsStoredAndHandedOverAndNoneChangesNothing)
{
    m_server.Route("/courses", answer(200, body(nlohmann::json::array({course(4, 1)}))));
    await(m_service.getCourses(&m_courses));
    ASSERT_EQ(m_courses.courses().size(), 1);
    EXPECT_EQ(m_courses.courses()[0].id, 4);

    // The spy is created after the first fetch, so it sees only what the empty answer causes. That
    // answer must neither notify nor delete the course stored before.
    QSignalSpy notified(&m_courses, &StateModel::changed);
    m_server.Route("/courses", answer(200, "[]"));
    await(m_service.getCourses(&m_courses));
    EXPECT_EQ(notified.count(), 0);
    EXPECT_EQ(count("courses"), 1);
}

// Differs from courses, where an empty answer leaves the model silent: here an empty list still
// notifies once, so a listener learns that the tooltips were answered.
TEST_F(CoursesTest, EmptyTooltipsStoreNothingAndReachTheModel)
{
    ASSERT_TRUE(flushEvents()); // the model's first read of the stored switch
    QSignalSpy notified(&m_courses, &StateModel::changed);
    m_server.Route("/tooltips", answer(200, "[]"));
    await(m_service.getTooltips(&m_courses));
    EXPECT_EQ(notified.count(), 1);
    EXPECT_TRUE(m_courses.tooltips().isEmpty());
    EXPECT_EQ(count("tooltips"), 0);

    m_server.Route("/tooltips", answer(200, R"([{"id":1,"text":"Groove","sampleFile":"groove.wav"}])"));
    await(m_service.getTooltips(&m_courses));
    ASSERT_EQ(m_courses.tooltips().size(), 1);
    EXPECT_EQ(await(m_database.getTooltips())[0].sampleFile, "groove.wav");
}

// Each answer pairs one broken course with one that is complete. Both tables must stay empty,
// which shows that reading finishes for the whole answer before the first row is written. A later
// case can rely on empty tables because the earlier ones stored nothing.
TEST_F(CoursesTest, MalformedAnswersAreReadingFailuresAndStoreNothing)
{
    nlohmann::json numericSignature = chapter(11);
    numericSignature["timeSignatures"] = {"4/4", 3};
    nlohmann::json withoutBpms = chapter(11);
    withoutBpms.erase("bpms");
    // The expected path leads to the exact value that failed, with indexes counted from 0. In the
    // first case the second time signature is the number 3 instead of a text, which gives
    // timeSignatures[1] in chapter 0 of course 0. In the second case the path names the absent
    // key.
    const std::vector<std::pair<nlohmann::json, QString>> cases = {
        {{course(1, 1, nlohmann::json::array({numericSignature})), course(2, 2)},
         "[0].chapters[0].timeSignatures[1]"},
        {{course(1, 1, nlohmann::json::array({withoutBpms})), course(2, 2)}, "[0].chapters[0].bpms"},
    };
    for (const auto& [answerBody, path] : cases)
    {
        m_server.Route("/courses", answer(200, body(answerBody)));
        const auto reading = failureAs<ReadingFailure>(awaitFailure(m_service.getCourses(&m_courses)));
        ASSERT_TRUE(reading);
        EXPECT_EQ(reading->keyPath(), path);
        EXPECT_EQ(count("courses"), 0);
        EXPECT_EQ(count("chapters"), 0);
    }

    m_server.Route("/skill-tags", answer(200, R"([{"id":1,"type":"Fill","name":"Fill"},)"
                                              R"({"id":2,"type":"groove","name":"Groove"}])"));
    // A reading failure keeps its own type and is not turned into an ErrorResponse, so a caller
    // can tell an unreadable answer from a refused or unreachable one.
    const auto error = awaitFailure(m_service.getAllSkillTags());
    EXPECT_TRUE(failureAs<ReadingFailure>(error));
    EXPECT_FALSE(failureAs<ErrorResponse>(error));
}

TEST_F(CoursesTest, NoConnectionIsANetworkIssueEverywhere)
{
    goOffline();
    // The calls run one after another, because the elements of a braced list are evaluated from
    // left to right and each one is awaited.
    const std::vector<std::exception_ptr> failures = {
        awaitFailure(m_service.getCourses(&m_courses)),
        awaitFailure(m_service.getCourse(3)),
        awaitFailure(m_service.getChapter(3, 17)),
        awaitFailure(m_service.getTooltips(&m_courses)),
        awaitFailure(m_service.getAllSkillTags()),
        awaitFailure(m_service.getAllCourseChapters(std::nullopt)),
    };
    for (const auto& failure : failures)
    {
        const auto mapped = failureAs<ErrorResponse>(failure);
        ASSERT_TRUE(mapped);
        EXPECT_EQ(mapped->message, ErrorResponse::kNetworkIssue);
    }
}

// Two rules that pull in opposite directions: a chapter sent without parts leaves the stored loops
// alone, while a chapter sent with parts replaces them, so loops that are no longer listed
// disappear.
TEST_F(CoursesTest, CourseWithoutPartsKeepsStoredLoopsAndAChapterStoredAgainDropsMissingLoops)
{
    const nlohmann::json parts = {{{"id", 7},
                                   {"difficulty", "Basic"},
                                   {"unlocked", true},
                                   {"loops", {loop(70, true, {1, 2}), loop(71, false, {3})}}}};
    m_server.Route("/courses/3", answer(200, body(course(3, 1))));
    await(m_service.getCourse(3));
    m_server.Route("/courses/3/chapters/17", answer(200, body(chapter(17, parts))));
    await(m_service.getChapter(3, 17));
    // The argument is a loop id. Loop 71 arrived as not completed and is set to completed here, in
    // the database only. That makes a kept row distinguishable from one written again from an
    // answer.
    await(m_database.updateChapterPart(71));

    // The course again, its chapter without parts: loops, completion and
    // level rows stay.
    m_server.Route("/courses/3", answer(200, body(course(3, 1, nlohmann::json::array({chapter(17)})))));
    await(m_service.getCourse(3));
    EXPECT_EQ(await(m_database.getChapterPartByDifficulty(17, "Basic")).size(), 1u);
    // One row comes back for each loop and tag pair: two for loop 70 and one for loop 71.
    EXPECT_EQ(await(m_database.getTagsForPart(7)).size(), 3u);
    EXPECT_EQ(query("SELECT is_completed FROM chapter_part_tags WHERE id = 71")[0][0].second, SqlValue{1});
    EXPECT_TRUE(await(m_database.getChapterDifficulty(17, ChapterLevel::basic)));

    // The chapter again with one loop fewer: that loop and its links go.
    const nlohmann::json fewer = {
        {{"id", 7}, {"difficulty", "Basic"}, {"unlocked", true}, {"loops", {loop(70, false, {1, 2})}}}};
    m_server.Route("/courses/3/chapters/17", answer(200, body(chapter(17, fewer))));
    await(m_service.getChapter(3, 17));
    // Loop 70 is written again with the same tags and still has two links, so nothing is doubled.
    // Its completion goes from 1 to 0 because the answer's value replaces the stored one.
    EXPECT_EQ(count("chapter_part_tags"), 1);
    EXPECT_EQ(tagCount(71), 0);
    EXPECT_EQ(tagCount(70), 2);
    EXPECT_EQ(query("SELECT is_completed FROM chapter_part_tags WHERE id = 70")[0][0].second, SqlValue{0});
}

// Naming one loop is enough to reset its whole part. Loops 70 and 90 are passed, which selects
// parts 7 and 9, so loop 71 is reset as well, while loop 80 in part 8 stays completed. Ordered by
// id, the rows are 70, 71, 80 and 90.
TEST_F(CoursesTest, ClearingLoopsResetsEveryLoopOfTheirParts)
{
    const nlohmann::json parts = {
        {{"id", 7},
         {"difficulty", "Basic"},
         {"unlocked", true},
         {"loops", {loop(70, true, {}), loop(71, true, {})}}},
        {{"id", 9}, {"difficulty", "Moderate"}, {"unlocked", true}, {"loops", {loop(90, true, {})}}},
        {{"id", 8}, {"difficulty", "Challenging"}, {"unlocked", false}, {"loops", {loop(80, true, {})}}}};
    m_server.Route("/courses/3", answer(200, body(course(3, 1))));
    await(m_service.getCourse(3));
    m_server.Route("/courses/3/chapters/17", answer(200, body(chapter(17, parts))));
    await(m_service.getChapter(3, 17));

    await(m_database.clearTagProcess(
        {ChapterLoop{70, 7, 10, 1, true, {}}, ChapterLoop{90, 9, 10, 1, true, {}}}));
    const auto rows = query("SELECT id, is_completed FROM chapter_part_tags ORDER BY id");
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0][1].second, SqlValue{0});
    EXPECT_EQ(rows[1][1].second, SqlValue{0});
    EXPECT_EQ(rows[2][1].second, SqlValue{1}); // part 8
    EXPECT_EQ(rows[3][1].second, SqlValue{0});
    // A loop without tags still yields one row, with null in the tag column at index 5, so it is
    // not lost from the part's result.
    const auto untagged = await(m_database.getTagsForPart(9));
    ASSERT_EQ(untagged.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(untagged[0][5].second));
}

// The same answer is read twice. For another user's id the courses are only returned and the table
// stays empty; without an id they are the user's own and are stored as well. The slash in the id
// has to travel as %2F to remain one path segment.
TEST_F(CoursesTest, ProfileAchievements)
{
    const QByteArray answerBody = body({course(3, 2, nlohmann::json::array({chapter(17)})), course(1, 1)});
    m_server.Route("/courses/all/u%2F1", answer(200, answerBody));
    const auto other = await(m_service.getAllCourseChapters(QStringLiteral("u/1")));
    EXPECT_EQ(count("courses"), 0);
    ASSERT_EQ(other.size(), 2);
    EXPECT_EQ(other[0].title, "Course 1");
    EXPECT_TRUE(other[0].chapters.isEmpty());
    // The second number follows chapterCount, 5, and not the single chapter in the answer: 2 drum
    // heads of 5, and 12 tension rods of 40, which is eight times 5.
    EXPECT_EQ(other[1].tensionRods, "12/40");
    EXPECT_EQ(other[1].drumHeads, "2/5");
    ASSERT_EQ(other[1].chapters.size(), 1);
    EXPECT_TRUE(other[1].chapters[0].drumHead);
    EXPECT_EQ(other[1].chapters[0].basicTensionRods, 3);

    m_server.Route("/courses/all", answer(200, answerBody));
    const auto own = await(m_service.getAllCourseChapters(std::nullopt));
    EXPECT_EQ(count("courses"), 2);
    ASSERT_EQ(own.size(), 2);
    ASSERT_EQ(own[1].chapters.size(), 1);

    // The cover address is built from the environment in force at the time of the call, so after
    // the switch it begins with the offline address.
    api().setEnvironment(Environment::staging);
    EXPECT_EQ(m_service.coverArt(3, 17), m_offlineUrl.toString() + "/courses/3/chapters/17/album-art");
}

} // namespace
} // namespace kadenzo::test
