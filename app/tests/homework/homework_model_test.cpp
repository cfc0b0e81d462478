/*
 * Runs HomeworkModel against a test HTTP server through a real ClassroomApiService, and checks
 * both what the model shows and what it sends. A typical test loads a JSON list with load(),
 * toggles assignments or posts notes, waits with await() or settled(), then reads the recorded
 * requests. Changes appear in the model before the server answers, so several tests hold an
 * answer, look at the state in between, and then call ReleaseHeld(). The JSON builders stand for
 * the server's side, while assignment() builds the same data as the model's own type.
 */
#include "api/api_fixture.h"
#include "models/state/homework_model.h"
#include "models/state/user_model.h"
#include "services/api/classroom_api_service.h"
#include "support/manual_clock.h"
#include "support/wait.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// Loading, updating and creating share this path and differ only by HTTP method, so routes on it
// branch on the method and puts() filters by it. The archive and remove paths are built by
// appending to it.
const QByteArray kHomeworkPath = "/classroom/self/enrollments/e1/homework";

// The chapter id is derived from the part, so part 7 belongs to chapter 107. assignment() below
// uses the same values, so a toggled assignment matches a loaded one in every field.
nlohmann::json assignmentJson(std::int64_t partId)
{
    return {{"chapterPartId", partId}, {"courseId", 3},       {"chapterId", 100 + partId},
            {"songTitle", "Song"},     {"courseName", "Rock"}, {"chapterLevel", 1},
            {"difficulty", "Basic"}};
}

// A homework as the server sends it, with `parts` as its assignments.
nlohmann::json homeworkJson(std::int64_t id, bool active, const QList<std::int64_t>& parts = {},
                            std::optional<nlohmann::json> note = std::nullopt)
{
    // Starts as an explicit array because a default json value is null: with no parts the loop
    // adds nothing, and the server's list would read null instead of [].
    nlohmann::json assignments = nlohmann::json::array();
    for (std::int64_t part : parts)
    {
        assignments.push_back(assignmentJson(part));
    }
    nlohmann::json homework = {
        {"id", id}, {"createdAt", "2026-02-01T10:00:00Z"}, {"active", active}, {"assignments", assignments}};
    // Without a note the key is left out altogether, rather than sent as null.
    if (note)
    {
        homework["note"] = *note;
    }
    return homework;
}

// Replies have the same shape as notes, so the result of this function can be passed as an element
// of `replies`. The author is a teacher in each case, also for replies.
nlohmann::json noteJson(const char* id, const char* text, nlohmann::json replies = nlohmann::json::array())
{
    return {{"id", id},         {"note", text},          {"noteDate", "2026-02-01T10:00:00Z"},
            {"name", "Teacher"}, {"teacherNote", true}, {"childrenNotes", replies}};
}

// The model-side twin of assignmentJson(); keep the two in step.
HomeworkAssignmentResponse assignment(std::int64_t partId)
{
    HomeworkAssignmentResponse result;
    result.chapterPartId = partId;
    result.courseId = 3;
    result.chapterId = 100 + partId;
    result.songTitle = QStringLiteral("Song");
    result.courseName = QStringLiteral("Rock");
    result.chapterLevel = 1;
    result.difficulty = QStringLiteral("Basic");
    return result;
}

// The second argument is a count, not an end: range(1, 14) gives 1 to 14, and a count of 0 gives
// an empty list.
QList<std::int64_t> range(std::int64_t first, std::int64_t count)
{
    QList<std::int64_t> ids;
    for (std::int64_t i = 0; i < count; ++i)
    {
        ids.append(first + i);
    }
    return ids;
}

class HomeworkModelTest : public ApiFixture
{
protected:
    // The model gets the addresses of the service, the account and the clock, so these have to
    // outlive it. The route set last is a baseline that answers any method with 200 and an empty
    // body until a test puts its own in place.
    HomeworkModelTest() : m_service(api())
    {
        storeTokens(QStringLiteral("access-1"), 3600);
        HomeworkModel::Dependencies dependencies;
        dependencies.api = &m_service;
        dependencies.account = &m_userModel;
        dependencies.clock = &m_clock;
        m_model = std::make_unique<HomeworkModel>(dependencies);
        m_server.Route(kHomeworkPath, answer(200, ""));
    }

    // Loads enrolment "e1" whose homework list is `list`.
    void load(const nlohmann::json& list)
    {
        // The list is captured by value because the handler runs after this call's argument may be
        // gone. Only GET receives it; an update on the same path gets an empty 200, which the
        // model takes as accepted.
        m_server.Route(kHomeworkPath, [list](const TestHttpServer::Request& request)
                       { return answer(200, request.method == "GET" ? QByteArray::fromStdString(list.dump())
                                                                    : QByteArray()); });
        // Waits for the fetch to finish, so a test can read the current homework right after
        // load().
        await(m_model->fetchHomework(QStringLiteral("e1")));
    }

    // The updates sent so far for enrolment "e1", without the GET from load(), so index 0 is the
    // first update.
    QList<TestHttpServer::Request> puts() const
    {
        QList<TestHttpServer::Request> result;
        for (const auto& request : m_server.RequestsFor(kHomeworkPath))
        {
            if (request.method == "PUT")
            {
                result.append(request);
            }
        }
        return result;
    }

    // Parsing throws on an empty body, so pass only requests that carry JSON, such as the PUTs and
    // POSTs.
    static nlohmann::json body(const TestHttpServer::Request& request)
    {
        return nlohmann::json::parse(request.body.toStdString());
    }

    // Runs the event loop until no update is pending, for at most 10 seconds. It returns at once
    // if updating() is already false, so it has to come after the toggle whose update is awaited.
    // Assert the result, since a timeout only returns false.
    bool settled()
    {
        return QTest::qWaitFor([this] { return !m_model->updating(); }, 10000);
    }

    // A fixed local time, so the date the model gives a local note can be compared exactly.
    ManualClock m_clock{QDateTime(QDate(2026, 3, 5), QTime(14, 30))};
    ClassroomApiService m_service;
    // Declared last so that it is destroyed first, while the clock and the service it points to
    // still exist.
    std::unique_ptr<HomeworkModel> m_model;
};

// Homeworks 2 and 3 are both active; 2 wins because it comes first in the list. Its assignments
// then become the chosen parts.
TEST_F(HomeworkModelTest, LoadPicksTheFirstActiveHomework)
{
    load(nlohmann::json::array({homeworkJson(1, false, {4}), homeworkJson(2, true, {7, 8}), homeworkJson(3, true)}));
    ASSERT_TRUE(m_model->currentHomework());
    EXPECT_EQ(m_model->currentHomework()->id, 2);
    EXPECT_EQ(m_model->chosenChapterPartIds(), (QList<std::int64_t>{7, 8}));
    EXPECT_EQ(m_model->homeworkList()->size(), 3);
    EXPECT_EQ(m_model->homeworkWithId(2), m_model->currentHomework());

    // With no active homework the list is still loaded and holds one entry, while the current
    // homework and the chosen parts are unset. Unset differs from an empty choice, which is what a
    // new homework without assignments has.
    m_model->reset();
    load(nlohmann::json::array({homeworkJson(1, false)}));
    EXPECT_FALSE(m_model->currentHomework());
    EXPECT_FALSE(m_model->chosenChapterPartIds());
    ASSERT_TRUE(m_model->homeworkList());
    EXPECT_EQ(m_model->homeworkList()->size(), 1);
}

TEST_F(HomeworkModelTest, TogglesKeepTheLimitAndSendTheWholeList)
{
    // Starting from 14 parts, one toggle reaches the limit of 15 and the next would pass it.
    load(nlohmann::json::array({homeworkJson(5, true, range(1, 14))}));
    EXPECT_TRUE(m_model->toggleAssignmentToActiveHomework(assignment(15)));
    ASSERT_TRUE(settled());
    ASSERT_EQ(puts().size(), 1);
    // An update replaces the whole list instead of naming the one part that changed: 1 to 15, not
    // just 15. The note id is sent as an explicit null when the homework has no note.
    EXPECT_EQ(body(puts()[0]),
              (nlohmann::json{{"homeworkId", 5}, {"chapterPartIds", range(1, 15)}, {"noteId", nullptr}}));

    // A 16th is refused: nothing changes, nothing is sent.
    QSignalSpy changes(m_model.get(), &HomeworkModel::changed);
    // The spy was created after the first update had settled, so any signal it counts would come
    // from this refused toggle.
    EXPECT_FALSE(m_model->toggleAssignmentToActiveHomework(assignment(16)));
    EXPECT_EQ(m_model->chosenChapterPartIds()->size(), 15);
    EXPECT_EQ(m_model->currentHomework()->assignments.size(), 15);
    EXPECT_EQ(changes.count(), 0);

    // A removal is never refused.
    EXPECT_TRUE(m_model->toggleAssignmentToActiveHomework(assignment(3)));
    ASSERT_TRUE(settled());
    ASSERT_EQ(puts().size(), 2);
    // Expected is 1 to 15 without 3, in the old order: 1, 2, 4 and so on up to 15, which makes 14
    // ids.
    QList<std::int64_t> fourteen = range(1, 15);
    fourteen.removeAll(3);
    EXPECT_EQ(body(puts()[1])["chapterPartIds"], fourteen);
    EXPECT_EQ(m_model->currentHomework()->assignments.size(), 14);
}

TEST_F(HomeworkModelTest, TogglesWithoutAnEditableHomeworkSendNothing)
{
    // No active homework.
    load(nlohmann::json::array({homeworkJson(1, false)}));
    // The result is true although nothing is sent: false stands for the limit being hit, not for a
    // missing homework. Callers can't read true as "an update is on its way".
    EXPECT_TRUE(m_model->toggleAssignmentToActiveHomework(assignment(1)));

    // The student's own view has no enrolment.
    m_model->reset();
    m_server.Route("/classroom/self/homework",
                   answer(200, QByteArray::fromStdString(
                                   nlohmann::json::array({homeworkJson(2, true, {4})}).dump())));
    await(m_model->fetchOwnHomework());
    ASSERT_TRUE(m_model->currentHomework());
    // Part 4 is already in the list, so an effective toggle would remove it. The unchanged {4}
    // shows that the local state is left alone too, not just the server.
    EXPECT_TRUE(m_model->toggleAssignmentToActiveHomework(assignment(4)));
    EXPECT_EQ(m_model->chosenChapterPartIds(), (QList<std::int64_t>{4}));
    // Gives a wrongly started request the chance to go out; without this the check for no PUTs
    // could pass too early.
    flushEvents();
    EXPECT_TRUE(puts().isEmpty());
}

TEST_F(HomeworkModelTest, UpdatesLeaveOneAtATimeWithTheLatestList)
{
    // The list goes from {1} to {1, 2}, which is sent and held. Toggling 3 gives {1, 2, 3} and
    // toggling 1 gives {2, 3}. After the release a single PUT carries {2, 3}; the step in between
    // is never sent.
    load(nlohmann::json::array({homeworkJson(5, true, {1}, noteJson("n1", "Practise"))}));
    int calls = 0;
    m_server.Route(kHomeworkPath,
                   [&calls](const TestHttpServer::Request&)
                   {
                       TestHttpServer::Response response = answer(200, "");
                       // True for the first call only, so the first update stays open and the
                       // second is answered at once.
                       response.hold = ++calls == 1;
                       return response;
                   });
    m_model->toggleAssignmentToActiveHomework(assignment(2));
    // The first PUT has to have reached the server before the next toggles, so that they surely
    // meet an update in flight.
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls == 1; }, 10000));
    m_model->toggleAssignmentToActiveHomework(assignment(3));
    m_model->toggleAssignmentToActiveHomework(assignment(1));
    flushEvents();
    EXPECT_EQ(calls, 1);
    m_server.ReleaseHeld();
    ASSERT_TRUE(settled());
    ASSERT_EQ(puts().size(), 2);
    EXPECT_EQ(body(puts()[0])["chapterPartIds"], (QList<std::int64_t>{1, 2}));
    EXPECT_EQ(body(puts()[1])["chapterPartIds"], (QList<std::int64_t>{2, 3}));
    // The note's id goes along with an assignment update, although the note itself did not change.
    EXPECT_EQ(body(puts()[1])["noteId"], "n1");
    EXPECT_EQ(m_model->chosenChapterPartIds(), (QList<std::int64_t>{2, 3}));
}

TEST_F(HomeworkModelTest, AnUpdateWaitsForTheNotePostAndCarriesItsId)
{
    load(nlohmann::json::array({homeworkJson(5, true)}));
    m_server.Route("/classroom/self/enrollments/e1/notes", [](const TestHttpServer::Request&)
                   {
                       // The body is a JSON string, quotes included: the server answers a posted
                       // note with just its new id.
                       TestHttpServer::Response response = answer(200, R"("n7")");
                       response.hold = true;
                       return response;
                   });
    QFuture<void> note = m_model->postNote(QStringLiteral("e1"), 5, QStringLiteral("Slow down"));
    // The answer is still held here, so this is the model's local note, with "You" as its author
    // and the clock's time as its date.
    ASSERT_TRUE(m_model->currentHomework()->note);
    EXPECT_EQ(m_model->currentHomework()->note->name, "You");
    EXPECT_EQ(m_model->currentHomework()->note->noteDate, m_clock.now().toLocalTime());
    m_model->toggleAssignmentToActiveHomework(assignment(9));
    // The toggle has been made and the note request has arrived, yet no PUT may follow. Sent now,
    // the update could not name the note, whose id the server has not given yet.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !m_server.RequestsFor("/classroom/self/enrollments/e1/notes").isEmpty(); }, 10000));
    flushEvents();
    EXPECT_TRUE(puts().isEmpty());
    m_server.ReleaseHeld();
    await(note);
    ASSERT_TRUE(settled());
    ASSERT_EQ(puts().size(), 1);
    // The waiting update picks up the id from the answer, and the local note takes the same id.
    EXPECT_EQ(body(puts()[0])["noteId"], "n7");
    EXPECT_EQ(m_model->currentHomework()->note->id, "n7");
}

TEST_F(HomeworkModelTest, AnswersOfAnEarlierEnrolmentChangeNothing)
{
    const QByteArray pathA = "/classroom/self/enrollments/eA/homework";
    const QByteArray pathB = "/classroom/self/enrollments/eB/homework";
    TestHttpServer::Response heldA =
        answer(200, QByteArray::fromStdString(nlohmann::json::array({homeworkJson(1, true, {11})}).dump()));
    // Keeps the first enrolment's answer back until the second enrolment is loaded, so that it
    // arrives late.
    heldA.hold = true;
    m_server.Route(pathA, heldA);
    m_server.Route(pathB, [](const TestHttpServer::Request& request)
                   {
                       return answer(200, request.method == "GET"
                                              ? QByteArray::fromStdString(
                                                    nlohmann::json::array({homeworkJson(2, true, {22})}).dump())
                                              : QByteArray());
                   });
    QFuture<void> loadA = m_model->fetchHomework(QStringLiteral("eA"));
    // Makes sure that the request for eA is really out before reset(); otherwise there might be no
    // late answer to test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_server.RequestsFor(pathA).isEmpty(); }, 10000));
    m_model->reset(); // A's screen closed
    await(m_model->fetchHomework(QStringLiteral("eB")));
    m_server.ReleaseHeld();
    // The outdated load still has to finish its future. Waiting for it also ensures that the late
    // answer has been dealt with before the state is checked.
    await(loadA);
    ASSERT_TRUE(m_model->currentHomework());
    EXPECT_EQ(m_model->currentHomework()->id, 2);
    EXPECT_EQ(m_model->homeworkList()->size(), 1);

    // The update has to go to the second enrolment and name its homework 2. On that path sent[0]
    // is the GET from loading and sent[1] is this PUT.
    m_model->toggleAssignmentToActiveHomework(assignment(23));
    ASSERT_TRUE(settled());
    const auto sent = m_server.RequestsFor(pathB);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(body(sent[1])["homeworkId"], 2);

    // Another account empties the model.
    User other;
    other.id = 9;
    other.email = QStringLiteral("other@example.org");
    m_userModel.setUser(other);
    // No reset() is called here: the model reacts to the change of user by itself and drops the
    // enrolment along with the homework data.
    EXPECT_FALSE(m_model->currentHomework());
    EXPECT_FALSE(m_model->homeworkList());
    EXPECT_FALSE(m_model->enrollmentId());
    EXPECT_FALSE(m_model->chosenChapterPartIds());
}

TEST_F(HomeworkModelTest, AFailedUpdateReturnsToTheAcceptedList)
{
    load(nlohmann::json::array({homeworkJson(5, true, {1})}));
    int calls = 0;
    m_server.Route(kHomeworkPath,
                   [&calls](const TestHttpServer::Request&)
                   {
                       ++calls;
                       TestHttpServer::Response response = answer(500, errorBody("server-error", 500));
                       // Holding the error leaves time to make a second toggle while the first
                       // update is still unanswered.
                       response.hold = true;
                       return response;
                   });
    QSignalSpy failures(m_model.get(), &HomeworkModel::failed);
    m_model->toggleAssignmentToActiveHomework(assignment(2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls == 1; }, 10000));
    m_model->toggleAssignmentToActiveHomework(assignment(3)); // queued behind the failing one
    // Both toggles show at once, before the server has accepted either of them.
    EXPECT_EQ(m_model->chosenChapterPartIds(), (QList<std::int64_t>{1, 2, 3}));
    m_server.ReleaseHeld();
    ASSERT_TRUE(settled());
    EXPECT_EQ(failures.count(), 1);
    // The error drops the queued change as well: part 3 was added on top of a list that was
    // refused, so no second PUT is sent, and the model returns to {1}, the last list the server
    // holds.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(m_model->chosenChapterPartIds(), (QList<std::int64_t>{1}));
    ASSERT_EQ(m_model->currentHomework()->assignments.size(), 1);
    // The entry in the homework list has to roll back too, not just the current homework.
    EXPECT_EQ(m_model->homeworkWithId(5)->assignments.size(), 1);
}

TEST_F(HomeworkModelTest, NotesAndRepliesThatFailComeBack)
{
    load(nlohmann::json::array({homeworkJson(
        5, true, {}, noteJson("n1", "Practise", nlohmann::json::array({noteJson("r1", "Done")})))}));
    const QByteArray fail = errorBody("server-error", 500);
    m_server.Route("/classroom/self/enrollments/e1/notes", answer(500, fail));
    m_server.Route("/classroom/self/enrollments/e1/replies", answer(500, fail));
    m_server.Route("/classroom/self/enrollments/e1/notes/r1", answer(500, fail));
    QSignalSpy failures(m_model.get(), &HomeworkModel::failed);
    QSignalSpy unsent(m_model.get(), &HomeworkModel::replyNotSent);

    // A note not stored: the server's note again, with its replies.
    EXPECT_TRUE(awaitFailure(m_model->postNote(QStringLiteral("e1"), 5, QStringLiteral("New"))));
    EXPECT_EQ(m_model->currentHomework()->note->id, "n1");
    EXPECT_EQ(m_model->currentHomework()->note->note, "Practise");
    EXPECT_EQ(m_model->currentHomework()->note->childrenNotes.size(), 1);

    // A reply not stored leaves, and its text comes back.
    QFuture<void> reply = m_model->postReply(5, QStringLiteral("Thanks"));
    // The reply is added locally before the answer: r1 plus the new one makes 2, and the failure
    // brings it back to 1.
    EXPECT_EQ(m_model->currentHomework()->note->childrenNotes.size(), 2);
    EXPECT_TRUE(awaitFailure(reply));
    EXPECT_EQ(m_model->currentHomework()->note->childrenNotes.size(), 1);
    ASSERT_EQ(unsent.count(), 1);
    // The second signal argument is the text, so that what was typed is not lost with the removed
    // reply.
    EXPECT_EQ(unsent[0][1].toString(), "Thanks");

    // A reply whose removal failed is back.
    m_model->removeReply(QStringLiteral("r1"));
    // The reply disappears at once, before the server has answered.
    EXPECT_TRUE(m_model->currentHomework()->note->childrenNotes.isEmpty());
    // The removal is not awaited through a future here, so the signal count marks its end: one
    // failure each for the note, the reply and the removal makes 3.
    ASSERT_TRUE(QTest::qWaitFor([&] { return failures.count() == 3; }, 10000));
    ASSERT_EQ(m_model->currentHomework()->note->childrenNotes.size(), 1);
    EXPECT_EQ(m_model->currentHomework()->note->childrenNotes[0].id, "r1");
}

TEST_F(HomeworkModelTest, NotesAndReplies)
{
    load(nlohmann::json::array({homeworkJson(
        5, true, {}, noteJson("n1", "Practise", nlohmann::json::array({noteJson("r1", "Done")})))}));
    // The answer holds only an id, so the text "Again" checked below comes from the local note,
    // with "n2" filled in.
    m_server.Route("/classroom/self/enrollments/e1/notes", answer(200, R"("n2")"));
    await(m_model->postNote(QStringLiteral("e1"), 5, QStringLiteral("Again")));
    const ClassroomNoteResponse& note = *m_model->currentHomework()->note;
    EXPECT_EQ(note.id, "n2");
    EXPECT_EQ(note.note, "Again");
    ASSERT_EQ(note.childrenNotes.size(), 1); // the replaced note's replies stay
    EXPECT_EQ(note.childrenNotes[0].id, "r1");

    // Unlike a note, a reply is answered with the full stored object. The author's name checked
    // below comes from it, and the new reply stands after r1.
    m_server.Route("/classroom/self/enrollments/e1/replies",
                   answer(200, R"({"id":"r2","note":"Ok","noteDate":"2026-03-05T13:30:00Z",)"
                               R"("name":"Ms Lee","teacherNote":true})"));
    await(m_model->postReply(5, QStringLiteral("Ok")));
    const ClassroomNoteResponse& reply = m_model->currentHomework()->note->childrenNotes.last();
    EXPECT_EQ(reply.id, "r2");
    EXPECT_EQ(reply.name, "Ms Lee");
    EXPECT_EQ(body(m_server.RequestsFor("/classroom/self/enrollments/e1/replies")[0]),
              (nlohmann::json{{"note", "Ok"}, {"homeworkId", 5}}));

    // The student's replies go to enrolment "0".
    m_model->reset();
    m_server.Route("/classroom/self/homework",
                   answer(200, QByteArray::fromStdString(
                                   nlohmann::json::array({homeworkJson(6, true, {}, noteJson("n3", "Hi"))}).dump())));
    m_server.Route("/classroom/self/enrollments/0/replies",
                   answer(200, R"({"id":"r3","note":"Yes","noteDate":"2026-03-05T13:30:00Z",)"
                               R"("name":"Ann","teacherNote":false})"));
    await(m_model->fetchOwnHomework());
    // This load came from fetchOwnHomework(), so there is no enrolment id to put in the path and
    // "0" takes its place.
    await(m_model->postReply(6, QStringLiteral("Yes")));
    EXPECT_EQ(m_server.RequestsFor("/classroom/self/enrollments/0/replies").size(), 1);
}

TEST_F(HomeworkModelTest, CreateArchiveAndRemove)
{
    // Two homeworks are active on purpose. Archiving sends a request for homework 1 only, but
    // afterwards none in the list may count as active, so homework 2 does not move up as the
    // current one.
    load(nlohmann::json::array({homeworkJson(1, true), homeworkJson(2, true), homeworkJson(3, false)}));
    m_server.Route(kHomeworkPath + "/1/archive", answer(200, ""));
    await(m_model->archiveActiveHomework());
    EXPECT_FALSE(m_model->currentHomework());
    for (const auto& homework : *m_model->homeworkList())
    {
        EXPECT_FALSE(homework->active) << homework->id;
    }

    // Creating is a POST on the shared path and is answered with the new homework, which the model
    // adds to the list and makes current.
    m_server.Route(kHomeworkPath, [](const TestHttpServer::Request& request)
                   {
                       return answer(200, request.method == "POST"
                                              ? QByteArray::fromStdString(homeworkJson(4, true).dump())
                                              : QByteArray());
                   });
    await(m_model->createNewHomework());
    ASSERT_TRUE(m_model->currentHomework());
    EXPECT_EQ(m_model->currentHomework()->id, 4);
    // The choice is empty but set: there is a homework to edit, it just has no parts yet. Compare
    // the unset choice after the removal below.
    EXPECT_EQ(m_model->chosenChapterPartIds(), QList<std::int64_t>());
    EXPECT_EQ(m_model->homeworkList()->size(), 4);

    // Removing an archived homework leaves the current one.
    m_server.Route(kHomeworkPath + "/3/remove", answer(200, ""));
    await(m_model->removeHomework(*m_model->homeworkWithId(3)));
    // Of the 4 homeworks 3 remain, and the current one is untouched because another id was
    // removed.
    EXPECT_EQ(m_model->homeworkList()->size(), 3);
    EXPECT_EQ(m_model->currentHomework()->id, 4);
    EXPECT_EQ(m_server.RequestsFor(kHomeworkPath + "/3/remove")[0].method, "DELETE");

    m_server.Route(kHomeworkPath + "/4/remove", answer(200, ""));
    await(m_model->removeHomework(*m_model->currentHomework()));
    // Removing the current homework leaves none selected, and the chosen parts become unset with
    // it.
    EXPECT_FALSE(m_model->currentHomework());
    EXPECT_FALSE(m_model->chosenChapterPartIds());

    // A failed create changes nothing and reports.
    QSignalSpy failures(m_model.get(), &HomeworkModel::failed);
    m_server.Route(kHomeworkPath, [](const TestHttpServer::Request&)
                   { return answer(500, errorBody("server-error", 500)); });
    EXPECT_TRUE(awaitFailure(m_model->createNewHomework()));
    EXPECT_FALSE(m_model->currentHomework());
    EXPECT_EQ(failures.count(), 1);
}

} // namespace
} // namespace kadenzo::test
