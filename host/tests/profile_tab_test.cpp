// The You tab in the running program: the program's window with the real
// app module (data/app.so) against a loopback server, on a profile that an
// earlier run of a verified user left behind. The server's activity answer
// makes the user a teacher of two students. Opening the tab asks for the own
// profile, then for its activity; the classroom card counts the students
// and opens their grid. Saves pictures of the profile and of the grid.
#include "glintel_window.h"

#include "running_app.h"
#include "stored_profile.h"
#include "test_http_server.h"
#include "wait_for.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace kadenzo::host;
using namespace kadenzo::host::test;

namespace
{

class ProfileTabTest : public testing::Test
{
protected:
    void SetUp() override
    {
        useProfileFolder(folder.path());
        qputenv("KADENZO_API_BASE_URL", server.Url().toString().toUtf8());
        serveSignedInStart(server);
        server.Route("/users/self/profile",
                     TestHttpServer::Json(R"({"userId":"1","username":"ringo","name":"Ringo",)"
                                          R"("me":true,"followers":12,"following":7})"));
        server.Route(
            "/users/1/activity",
            TestHttpServer::Json(R"({"totalHits":1234567,"playingTime":7500,"lastActivity":0,)"
                                 R"("tensionRods":0,"drumHeads":0,"drumKeys":0,)"
                                 R"("totalTensionRods":0,"totalDrumHeads":0,"totalDrumKeys":0,)"
                                 R"("classroomStatus":"teacher","activeStudents":2,"invitations":0})"));
        server.Route("/classroom/self/enrollments",
                     TestHttpServer::Json(R"([{"id":"e1","fullName":"Ann Active",)"
                                          R"("lastSeen":"2026-03-05T02:00:00Z",)"
                                          R"("enrollmentDate":"2024-03-05T10:00:00Z"},)"
                                          R"({"id":"e2","fullName":"Ben Invited",)"
                                          R"("lastSeen":null,"enrollmentDate":null}])"));
    }
    void TearDown() override { window.reset(); }

    // The paths of the profile requests, in the order they came.
    QList<QByteArray> profileRequests() const
    {
        QList<QByteArray> paths;
        for (const TestHttpServer::Request& request : server.Requests())
        {
            if (request.path == "/users/self/profile" || request.path == "/users/1/activity")
            {
                EXPECT_EQ(request.method, QByteArray("GET")) << request.path.toStdString();
                paths.append(request.path);
            }
        }
        return paths;
    }

    QTemporaryDir folder;
    TestHttpServer server;
    std::unique_ptr<GlintelWindow> window;
};

TEST_F(ProfileTabTest, TheTeachersYouTabCountsTheStudentsAndOpensTheirGrid)
{
    ASSERT_TRUE(storeSignedInUser());
    window = std::make_unique<GlintelWindow>(glintel::Project(QStringLiteral("data")));
    ASSERT_TRUE(window->Create(QStringLiteral("Kadenzo"), QPoint(10, 10), QSize(831, 762)));
    QWidget* bar = waitForTabBar(window.get());
    ASSERT_NE(bar, nullptr) << "no tab shell";
    EXPECT_TRUE(WaitForAnimations(*appRoot(window.get())));
    EXPECT_TRUE(profileRequests().isEmpty()) << "the profile was asked for before the tab opened";

    clickTab(bar, 3);
    QWidget* card = nullptr;
    ASSERT_TRUE(WaitFor(
        [&] { return (card = shownInApp(window.get(), QStringLiteral("teacherCard"))) != nullptr; }, 20000))
        << "no classroom card on the You tab; profile requests: "
        << QByteArray(profileRequests().join(' ')).toStdString();
    // The profile first; its id names the activity asked for after it.
    const QList<QByteArray> asked = profileRequests();
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked.first(), QByteArray("/users/self/profile"));
    EXPECT_GT(asked.indexOf("/users/1/activity"), asked.indexOf("/users/self/profile"));
    EXPECT_TRUE(WaitFor([&] { return showsText(card, QStringLiteral("2 students")); }))
        << "the classroom card does not read \"2 students\"";
    EXPECT_TRUE(showsText(card, QStringLiteral("0 invitations")));
    saveScreenshot(window.get(), QStringLiteral("host_profile_teacher.png"));

    // Found again: the page is built anew as the profile's answers come,
    // which takes the card seen above with it.
    card = shownInApp(window.get(), QStringLiteral("teacherCard"));
    ASSERT_NE(card, nullptr);
    clickAt(card, card->rect().center());
    ASSERT_TRUE(WaitFor(
        [&]
        {
            QWidget* grid = shownInApp(window.get(), QStringLiteral("studentGrid"));
            return grid && grid->findChildren<QWidget*>(QStringLiteral("studentTile")).size() == 2;
        },
        20000))
        << "a click on the classroom card opened no grid of the two students";
    EXPECT_EQ(server.RequestsFor("/classroom/self/enrollments").size(), 1);
    saveScreenshot(window.get(), QStringLiteral("host_classroom_grid.png"));
}

} // namespace
