/*
 * Drives a ClassroomModel against a local test server and checks its student list, its change
 * signal and the requests it sends. The fixture signs an account in and builds the model on a real
 * API service, so a call runs from the model through HTTP and back. Each test routes its answers
 * first, then waits on the returned future. Rerouting a path between calls is how a test turns a
 * working server into a failing one.
 */
#include "api/api_fixture.h"
#include "models/state/classroom_model.h"
#include "models/state/user_model.h"
#include "services/api/classroom_api_service.h"
#include "support/wait.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// Serves both as the list's path and as the prefix for one enrollment, as in kEnrollments + "/e1".
const QByteArray kEnrollments = "/classroom/self/enrollments";

nlohmann::json student(const char* id, const char* name)
{
    return {{"id", id}, {"fullName", name}, {"profilePictureUrl", nullptr}, {"profileThumbnailUrl", nullptr}};
}

// Reduces the list to its ids in model order, so one comparison checks content, order and length
// together.
QStringList ids(const ClassroomModel& model)
{
    QStringList result;
    for (const auto& entry : model.students())
    {
        result.append(entry.id);
    }
    return result;
}

class ClassroomModelTest : public ApiFixture
{
protected:
    // Tokens and user are in place before the model is built, so the model starts with the account
    // already signed in and sees no change of account during set-up.
    ClassroomModelTest() : m_service(api())
    {
        storeTokens(QStringLiteral("access-1"), 3600);
        m_userModel.setUser(account("a@example.org"));
        m_model = std::make_unique<ClassroomModel>(ClassroomModel::Dependencies{&m_service, &m_userModel});
    }

    static User account(const char* email)
    {
        User user;
        user.id = 1;
        user.email = QString::fromUtf8(email);
        user.verified = 1;
        return user;
    }

    void serveStudents(const nlohmann::json& list)
    {
        m_server.Route(kEnrollments, answer(200, QByteArray::fromStdString(list.dump())));
    }

    // Declared before the model, which holds a pointer to it: members are destroyed in reverse
    // order, so the service outlives the model.
    ClassroomApiService m_service;
    std::unique_ptr<ClassroomModel> m_model;
};

TEST_F(ClassroomModelTest, FetchInviteAndRemoveChangeTheListAfterTheServer)
{
    serveStudents(nlohmann::json::array({student("e1", "Ann"), student("e2", "Ben")}));
    // Listening starts before the first fetch, so the count of 3 at the end stands for one signal
    // each from the fetch, the invitation and the removal.
    QSignalSpy changes(m_model.get(), &ClassroomModel::changed);
    await(m_model->fetchStudents());
    EXPECT_EQ(ids(*m_model), (QStringList{"e1", "e2"}));

    m_server.Route("/classroom/self/invite",
                   answer(200, QByteArray::fromStdString(student("e3", "Jane").dump())));
    await(m_model->inviteStudent({QStringLiteral("Jane"), QStringLiteral("jane@example.org")}));
    EXPECT_EQ(ids(*m_model), (QStringList{"e1", "e2", "e3"}));
    // The single request is checked down to its body: a comparison of parsed JSON ignores key
    // order and spacing, which the raw text would not.
    const auto invite = m_server.RequestsFor("/classroom/self/invite");
    ASSERT_EQ(invite.size(), 1);
    EXPECT_EQ(invite[0].method, "POST");
    EXPECT_EQ(nlohmann::json::parse(invite[0].body.toStdString()),
              (nlohmann::json{{"name", "Jane"}, {"email", "jane@example.org"}}));

    m_server.Route(kEnrollments + "/e1", answer(200, ""));
    await(m_model->removeEnrollment(QStringLiteral("e1")));
    EXPECT_EQ(ids(*m_model), (QStringList{"e2", "e3"}));
    // value(0) yields a default request when none was sent, so a missing call fails the comparison
    // instead of reading past the end.
    EXPECT_EQ(m_server.RequestsFor(kEnrollments + "/e1").value(0).method, "DELETE");
    EXPECT_EQ(changes.count(), 3);
}

TEST_F(ClassroomModelTest, FailuresLeaveTheListAndReachTheCaller)
{
    serveStudents(nlohmann::json::array({student("e1", "Ann")}));
    await(m_model->fetchStudents());
    // From here the server refuses the list, the removal and the invitation, while the model still
    // holds e1 from the fetch that succeeded.
    m_server.Route(kEnrollments, answer(500, errorBody("server-error", 500)));
    m_server.Route(kEnrollments + "/e1", answer(500, errorBody("server-error", 500)));
    m_server.Route("/classroom/self/invite", answer(400, errorBody("invalid-email", 400)));

    // Created after the successful fetch, whose own signal would otherwise spoil the expected
    // count of 0.
    QSignalSpy changes(m_model.get(), &ClassroomModel::changed);
    EXPECT_TRUE(awaitFailure(m_model->fetchStudents()));
    EXPECT_TRUE(awaitFailure(m_model->removeEnrollment(QStringLiteral("e1"))));
    EXPECT_TRUE(awaitFailure(m_model->inviteStudent({QStringLiteral("J"), QStringLiteral("j@x.org")})));
    EXPECT_EQ(ids(*m_model), (QStringList{"e1"}));
    EXPECT_EQ(changes.count(), 0);
}

// Accepting and declining concern the user's own membership in a classroom; the two calls differ
// in path and method, POST against DELETE, and the student list stays empty through both.
TEST_F(ClassroomModelTest, MembershipAnswersTouchNoList)
{
    m_server.Route("/classroom/self/invitations/accept", answer(200, ""));
    m_server.Route("/classroom/self/invitations/decline", answer(200, ""));
    await(m_model->acceptInvite());
    await(m_model->declineInvite());
    EXPECT_EQ(m_server.RequestsFor("/classroom/self/invitations/accept").value(0).method, "POST");
    EXPECT_EQ(m_server.RequestsFor("/classroom/self/invitations/decline").value(0).method, "DELETE");
    EXPECT_TRUE(m_model->students().isEmpty());
}

// Teacher A's students never show for teacher B: the change of account
// empties the list, and A's answer arriving afterwards is dropped, also
// when B's own fetch fails.
TEST_F(ClassroomModelTest, AnotherAccountNeverSeesTheStudentsOfTheLast)
{
    serveStudents(nlohmann::json::array({student("e1", "Ann")}));
    await(m_model->fetchStudents());

    // A's next answer can only arrive through the event loop, so after the
    // change of account made right after the request.
    serveStudents(nlohmann::json::array({student("e1", "Ann"), student("e2", "Al")}));
    QFuture<void> late = m_model->fetchStudents();
    m_userModel.clear();
    EXPECT_TRUE(m_model->students().isEmpty());
    m_userModel.setUser(account("b@example.org"));
    // The dropped request must still finish its future, and with this failure type, so that a
    // caller waiting on it is neither left hanging nor told that it succeeded.
    EXPECT_TRUE(failureAs<UnfinishedOperation>(awaitFailure(late)));
    EXPECT_TRUE(m_model->students().isEmpty());

    // With a failing answer nothing can overwrite the list, so an empty one here shows that no
    // student of the first account was left behind.
    m_server.Route(kEnrollments, answer(500, errorBody("server-error", 500)));
    EXPECT_TRUE(awaitFailure(m_model->fetchStudents()));
    EXPECT_TRUE(m_model->students().isEmpty());
}

} // namespace
} // namespace kadenzo::test
