/*
 * Checks the classroom service's requests and its reading of the answers against a scripted local
 * server. Each test routes a path to a canned body, awaits the service call and compares the
 * parsed result or the request the server recorded. Failures come in two kinds that must stay
 * apart: an answer of the wrong shape gives a ReadingFailure, while a refusal by the server or a
 * lost connection gives an ErrorResponse with a message. The student details are also passed
 * through the text helpers that format activity and playing time.
 */
#include "api/api_fixture.h"
#include "models/classes/activity_texts.h"
#include "models/responses/error_response.h"
#include "services/api/classroom_api_service.h"
#include "services/api/reading_failure.h"

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// Spliced into both the homework and the student details answers, so a change here affects two
// tests.
const char* const kAssignment = R"({"chapterPartId":7,"courseId":3,"chapterId":17,"songTitle":"Song",)"
                                R"("courseName":"Rock","chapterLevel":1,"difficulty":"Basic"})";

// A token is stored before the test body runs, so the calls are made as a signed-in user.
class ClassroomApiTest : public ApiFixture
{
protected:
    ClassroomApiTest() : m_service(api()) { storeTokens(QStringLiteral("access-1"), 3600); }

    ClassroomApiService m_service;
};

TEST_F(ClassroomApiTest, HomeworkWithNestedNotes)
{
    // Notes nest three deep here. The innermost note leaves out childrenNotes and the second
    // homework leaves out its note, to cover both absent fields.
    m_server.Route(
        "/classroom/self/homework",
        answer(200, QByteArray(R"([{"id":1,"createdAt":"2026-03-01T10:00:00Z","active":true,)"
                               R"("note":{"id":"n1","note":"Practise","noteDate":"2026-03-01T10:00:00Z",)"
                               R"("name":"Teacher","teacherNote":true,"childrenNotes":[)"
                               R"({"id":"n2","note":"Done","noteDate":"2026-03-02T10:00:00Z",)"
                               R"("name":"Ann","teacherNote":false,"childrenNotes":[)"
                               R"({"id":"n3","note":"Great","noteDate":"2026-03-02T11:00:00Z",)"
                               R"("name":"Teacher","teacherNote":true}]}]},"assignments":[)") +
                        kAssignment +
                        R"(]},{"id":2,"createdAt":"2026-02-01T10:00:00Z","active":false,)"
                        R"("assignments":[]}])"));
    const auto homework = await(m_service.getOwnHomework());
    ASSERT_EQ(homework.size(), 2);
    ASSERT_TRUE(homework[0].note);
    ASSERT_EQ(homework[0].note->childrenNotes.size(), 1);
    ASSERT_EQ(homework[0].note->childrenNotes[0].childrenNotes.size(), 1);
    // An absent childrenNotes reads as an empty list, and an absent note on the next line as none;
    // neither fails the reading.
    EXPECT_TRUE(homework[0].note->childrenNotes[0].childrenNotes[0].childrenNotes.isEmpty());
    EXPECT_FALSE(homework[1].note);
    EXPECT_EQ(homework[0].assignments[0].chapterPartId, 7);

    // Unlike those fields, assignments is required: a homework without the key fails the reading,
    // while the empty list above is accepted.
    m_server.Route("/classroom/self/homework",
                   answer(200, R"([{"id":1,"createdAt":"2026-03-01T10:00:00Z","active":true}])"));
    EXPECT_TRUE(failureAs<ReadingFailure>(awaitFailure(m_service.getOwnHomework())));
}

TEST_F(ClassroomApiTest, NotesAndReplies)
{
    // The body is a bare JSON string with its quotes; the id returned has them removed.
    m_server.Route("/classroom/self/enrollments/0/notes", answer(200, R"("n9")"));
    EXPECT_EQ(await(m_service.postNote(QStringLiteral("0"), {QStringLiteral("Hi"), 4})), "n9");
    // value(0) gives an empty request when none was recorded, where indexing would go out of
    // range.
    const auto sent = m_server.RequestsFor("/classroom/self/enrollments/0/notes").value(0);
    // Compared as parsed JSON, so the order of the keys does not matter.
    EXPECT_EQ(nlohmann::json::parse(sent.body.toStdString()),
              (nlohmann::json{{"note", "Hi"}, {"homeworkId", 4}}));

    // Status 200 with an object where a string belongs: the request succeeded but its answer
    // cannot be read, so this must not look like a server error.
    m_server.Route("/classroom/self/enrollments/0/notes", answer(200, R"({"id":"n9"})"));
    const auto error = awaitFailure(m_service.postNote(QStringLiteral("0"), {QStringLiteral("Hi"), 4}));
    EXPECT_TRUE(failureAs<ReadingFailure>(error));
    EXPECT_FALSE(failureAs<ErrorResponse>(error));

    // Ids have to be percent-encoded as path segments. A raw slash in e/1 would split the id into
    // two segments and address another path.
    m_server.Route("/classroom/self/enrollments/e%2F1/notes/n%201", answer(200, ""));
    await(m_service.removeReply(QStringLiteral("e/1"), QStringLiteral("n 1")));
    EXPECT_EQ(m_server.RequestsFor("/classroom/self/enrollments/e%2F1/notes/n%201").value(0).method,
              "DELETE");
}

TEST_F(ClassroomApiTest, StudentDetailsAndTheirTexts)
{
    m_server.Route(
        "/classroom/self/enrollments/e1",
        answer(200, QByteArray(R"({"id":"e1","fullName":"Ann","lastSeen":"1970-01-01T00:00:00.500Z",)"
                               R"("totalPlaytimeInSeconds":1800,"activeHomework":[{"assignment":)") +
                        kAssignment + R"(,"playtime":60,"timingAccuracy":1,"dynamicConsistency":0.5}]})"));
    const auto details = await(m_service.getEnrollmentDetails(QStringLiteral("e1")));
    const std::unique_ptr<AppLocalizations> english = lookupAppLocalizations(QLocale(QLocale::English));
    // A last-seen time half a second after the epoch counts as no activity, not as activity
    // decades ago.
    EXPECT_EQ(lastActivityString(details.lastSeenSeconds(), m_now, *english), "No Activity");
    // 1800 / 60 gives 30 minutes; the 60 seconds below give the singular "1 minute".
    EXPECT_EQ(classroomPlayingTimeFormatted(details.totalPlaytimeInSeconds.value_or(0), *english),
              "30 minutes");
    ASSERT_TRUE(details.activeHomework);
    EXPECT_EQ(classroomPlayingTimeFormatted((*details.activeHomework)[0].playtime, *english), "1 minute");
    // The JSON holds the integer 1, which must be accepted for a floating-point field.
    EXPECT_EQ((*details.activeHomework)[0].timingAccuracy, 1.0);

    // The cover address follows the environment in force at the call, so the switch has to come
    // first. In this fixture staging leads to the offline address.
    api().setEnvironment(Environment::staging);
    EXPECT_EQ(m_service.coverArt(3, 17), m_offlineUrl.toString() + "/courses/3/chapters/17/album-art");
}

TEST_F(ClassroomApiTest, RefusalsAndNoConnection)
{
    m_server.Route("/classroom/self/invite", answer(409, errorBody("student-already-exist", 409)));
    const auto refused = failureAs<ErrorResponse>(
        awaitFailure(m_service.inviteStudent({QStringLiteral("Ann"), QStringLiteral("ann@example.com")})));
    ASSERT_TRUE(refused);
    // The code sent by the server is kept as the message, so callers can tell one refusal from
    // another.
    EXPECT_EQ(refused->message, "student-already-exist");

    // The three calls in the list are made and awaited before the loop body first runs, so the
    // server must be gone by then. A read, an acceptance and an update are to report the same
    // network message.
    goOffline();
    for (const auto& error :
         {awaitFailure(m_service.getClassroom()), awaitFailure(m_service.acceptInvitation()),
          awaitFailure(m_service.updateHomework(QStringLiteral("e1"), {1, {7, 9}, {}}))})
    {
        const auto mapped = failureAs<ErrorResponse>(error);
        ASSERT_TRUE(mapped);
        EXPECT_EQ(mapped->message, ErrorResponse::kNetworkIssue);
    }
}

} // namespace
} // namespace kadenzo::test
