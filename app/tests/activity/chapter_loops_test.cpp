// A chapter level's practice loops as the course model reads them: the
// stored loops of the chapter part with their skill tags from the server's
// catalogue (loopback server), and every way that reading can fail.
#include "api/api_fixture.h"
#include "models/state/course_model.h"
#include "services/api/activity_api_service.h"
#include "services/api/courses_api_service.h"
#include "services/database/courses_database_service.h"
#include "support/course_answers.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// Gives the bytes of a response body; dump() without arguments writes compact JSON text.
QByteArray json(const nlohmann::json& value)
{
    return QByteArray::fromStdString(value.dump());
}

// Builds one loop in the shape the chapter answer carries it. An empty `tags` vector becomes an
// empty JSON array, so the skillTagIds key is still present for a loop without tags.
nlohmann::json loopJson(std::int64_t id, std::int64_t note, std::int64_t velocity, bool completed,
                        std::vector<std::int64_t> tags)
{
    return {
        {"id", id}, {"note", note}, {"velocity", velocity}, {"completed", completed}, {"skillTagIds", tags}};
}

// Ids 1 to 3 exist here and 9 does not; the missing-tag test relies on that gap, so adding a tag
// with id 9 would break it.
const nlohmann::json kCatalogue = {{{"id", 1}, {"type", "Groove"}, {"name", "Backbeat"}},
                                   {{"id", 2}, {"type", "Fill"}, {"name", "Tom run"}},
                                   {{"id", 3}, {"type", "Groove"}, {"name", "Half time"}}};

// Wires a real course model to real services and a database. Loops get into the database through
// the courses service, and the model then reads them back and joins them with the catalogue.
class ChapterLoopsTest : public ApiFixture
{
protected:
    ChapterLoopsTest() : m_database(*m_handler), m_service(api(), m_database), m_activity(api())
    {
        storeTokens(QStringLiteral("access-1"), 3600);
        m_courses.setServices({&m_database, &m_service, &m_activity});
        // A default that a test can replace by routing the same path again, as the failed-fetch
        // test does.
        m_server.Route("/skill-tags", answer(200, json(kCatalogue)));
    }

    // Stores chapter 17 of course 3 with a basic part 7 holding `loops`.
    void storeChapter(const nlohmann::json& loops)
    {
        // Both fetches are awaited in turn, so the course and its chapter are in place before a
        // test reads the loops.
        const nlohmann::json chapter = chapterAnswer(loops);
        const nlohmann::json course = courseAnswer();
        m_server.Route("/courses/3", answer(200, json(course)));
        await(m_service.getCourse(3));
        m_server.Route("/courses/3/chapters/17", answer(200, json(chapter)));
        await(m_service.getChapter(3, 17));
    }

    // A failed reading also comes back as an empty list, so an empty result alone does not tell a
    // failure from a chapter without loops. Tests that care also check the log or the number of
    // catalogue fetches.
    QList<ChapterLoop> loops(const QString& difficulty = QStringLiteral("Basic"))
    {
        return await(m_courses.getTagsForChapterPart(17, difficulty));
    }

    qsizetype catalogueFetches() const { return m_server.RequestsFor("/skill-tags").size(); }

    // The model is handed pointers to the three services above it. Declared last, it is destroyed
    // first, so those pointers stay valid for its whole life.
    CoursesDatabaseService m_database;
    CoursesApiService m_service;
    ActivityApiService m_activity;
    CourseModel m_courses;
};

TEST_F(ChapterLoopsTest, LoopsCarryTheirStoredFieldsAndCatalogueTagsInStoredOrder)
{
    // The values are out of order on purpose: sorting by note would put loop 70 last, sorting by
    // velocity would put loop 71 first. Its tag ids 2, 1 run against the catalogue, so taking
    // names in catalogue order would give Backbeat before Tom run.
    storeChapter({loopJson(70, 40, 20, true, {2, 1}), loopJson(71, 36, 10, false, {}),
                  loopJson(72, 36, 30, false, {3})});

    const QList<ChapterLoop> result = loops();
    // Must be an ASSERT: the loop below indexes three results and would run past the end of a
    // shorter list.
    ASSERT_EQ(result.size(), 3);
    struct Expected
    {
        std::int64_t id;
        std::int64_t note;
        std::int64_t velocity;
        bool completed;
        QStringList tags;
    };
    const Expected expected[] = {
        {70, 40, 20, true, {QStringLiteral("Tom run"), QStringLiteral("Backbeat")}},
        {71, 36, 10, false, {}},
        {72, 36, 30, false, {QStringLiteral("Half time")}},
    };
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(result[i].id, expected[i].id);
        EXPECT_EQ(result[i].partId, 7);
        EXPECT_EQ(result[i].note, expected[i].note);
        EXPECT_EQ(result[i].velocity, expected[i].velocity);
        EXPECT_EQ(result[i].isCompleted, expected[i].completed);
        QStringList names;
        for (const SkillTagResponse& tag : result[i].tags)
        {
            names.append(tag.name);
        }
        EXPECT_EQ(names, expected[i].tags);
    }
    // The catalogue's text "Fill" has to arrive as the enum value, not just the name.
    EXPECT_EQ(result[0].tags[0].type, SkillTagType::fill);
}

TEST_F(ChapterLoopsTest, NoPartAtTheDifficultyGivesNoLoopsButStillFetchesTheCatalogue)
{
    // array() is needed for a single loop, because braces around one JSON value can copy that
    // object instead of making a list of one.
    storeChapter(nlohmann::json::array({loopJson(70, 40, 20, false, {1})}));
    // The stored part is Basic, so asking for Moderate finds no part. The catalogue is loaded all
    // the same, and its three tags stay available from the model.
    EXPECT_TRUE(loops(QStringLiteral("Moderate")).isEmpty());
    EXPECT_EQ(catalogueFetches(), 1);
    EXPECT_EQ(m_courses.skillTags()->size(), 3);
}

TEST_F(ChapterLoopsTest, CatalogueIsFetchedOnceAfterASuccessAndAgainAfterAFailure)
{
    storeChapter(nlohmann::json::array({loopJson(70, 40, 20, false, {1})}));
    LogCapture log("kadenzo.courses", true);

    m_server.Route("/skill-tags", answer(500, errorBody("server-error", 500)));
    EXPECT_TRUE(loops().isEmpty());
    EXPECT_EQ(catalogueFetches(), 1);
    // A failed fetch must leave no catalogue behind, or the next reading would have no reason to
    // ask the server again.
    EXPECT_FALSE(m_courses.skillTags());
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines()[0].startsWith(QStringLiteral("Error retrieving tags: ")))
        << log.lines()[0].toStdString();

    m_server.Route("/skill-tags", answer(200, json(kCatalogue)));
    EXPECT_EQ(loops().size(), 1);
    // The count runs on from the failed fetch: one failure and one success make 2. The third
    // reading uses the kept catalogue, so the count stays at 2.
    EXPECT_EQ(catalogueFetches(), 2);
    EXPECT_EQ(loops().size(), 1);
    EXPECT_EQ(catalogueFetches(), 2);
}

TEST_F(ChapterLoopsTest, ATagMissingFromTheCatalogueOrNoDatabaseGivesNoLoopsAndALogLine)
{
    // Loop 70 is valid by itself, but tag 9 on loop 71 fails the whole reading; no partial list is
    // returned.
    storeChapter({loopJson(70, 40, 20, false, {1}), loopJson(71, 40, 30, false, {9})});
    LogCapture log("kadenzo.courses", true);
    EXPECT_TRUE(loops().isEmpty());

    CourseModel unconnected;
    unconnected.setServices({});
    EXPECT_TRUE(await(unconnected.getTagsForChapterPart(17, QStringLiteral("Basic"))).isEmpty());

    // One line from the unknown tag and one from the model without services.
    ASSERT_EQ(log.lines().size(), 2);
    for (const QString& line : log.lines())
    {
        EXPECT_TRUE(line.startsWith(QStringLiteral("Error retrieving tags: "))) << line.toStdString();
    }
}

// Clearing a level's guided path deletes its progress on the server, then
// clears the stored loops' completion; a failure on the server keeps the
// stored flags, and a model without its services fails without a request.
TEST_F(ChapterLoopsTest, ClearingTheGuidedPathAsksTheServerThenClearsTheStoredLoops)
{
    struct Case
    {
        const char* name;
        int status;
        const char* failure; // null: it succeeds
        bool completedAfter;
    };
    // The order matters: the refused case needs the completed flags still set, and nothing stores
    // them again once the second case has cleared them.
    const Case cases[] = {
        {"the server keeps it", 500, "The server kept the guided path's progress", true},
        {"the server clears it", 200, nullptr, false},
    };
    const QByteArray progress("/tracking/chapter/progress/17/0");
    storeChapter({loopJson(70, 40, 20, true, {1}), loopJson(71, 36, 10, true, {})});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Without this the second case would also count the first case's DELETE.
        m_server.ClearRequests();
        m_server.Route(
            progress, answer(c.status, c.status == 200 ? QByteArray() : errorBody("server-error", c.status)));
        // The inner loops() call finishes first and hands over the loops as they are stored at
        // this point, in the first case still completed.
        QFuture<void> cleared = m_courses.clearGuidedPathProgress(17, ChapterLevel::basic, loops());
        if (c.failure)
        {
            const std::optional<std::runtime_error> error =
                failureAs<std::runtime_error>(awaitFailure(cleared));
            ASSERT_TRUE(error);
            EXPECT_STREQ(error->what(), c.failure);
        }
        else
        {
            await(cleared);
        }
        const QList<TestHttpServer::Request> deletes = m_server.RequestsFor(progress);
        // A refusal is not retried: the 500 case sends a single DELETE too.
        ASSERT_EQ(deletes.size(), 1);
        EXPECT_EQ(deletes[0].method, QByteArray("DELETE"));
        // Read again through the model, since the stored flags are what matters, not the list
        // passed in earlier.
        const QList<ChapterLoop> after = loops();
        ASSERT_EQ(after.size(), 2);
        for (const ChapterLoop& loop : after)
        {
            EXPECT_EQ(loop.isCompleted, c.completedAfter) << loop.id;
        }
    }

    m_server.ClearRequests();
    CourseModel unconnected;
    // Leaving out just the activity service is enough for the model to refuse, even with the
    // database and courses service present.
    unconnected.setServices({&m_database, &m_service, nullptr});
    const std::optional<std::runtime_error> error = failureAs<std::runtime_error>(
        awaitFailure(unconnected.clearGuidedPathProgress(17, ChapterLevel::basic, loops())));
    ASSERT_TRUE(error);
    EXPECT_STREQ(error->what(), "The guided path cannot be reset without its services");
    EXPECT_TRUE(m_server.RequestsFor(progress).isEmpty());
}

} // namespace
} // namespace kadenzo::test
