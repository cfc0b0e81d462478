// The unread dot in the running program: the program's window with the real
// app module (data/app.so) against a loopback server, on a profile that an
// earlier run of a verified user left behind. The start's user answer says
// notifications wait: the You tab's picture and the profile's bell show the
// orange dot; opening the notifications marks them read on the server and
// takes the dot away. Saves a picture of the profile with its dot.
#include "glintel_window.h"

#include "running_app.h"
#include "stored_profile.h"
#include "test_http_server.h"
#include "wait_for.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace kadenzo::host;
using namespace kadenzo::host::test;

namespace
{

// Whether the unread dot's orange shows anywhere on `widget` (none: false).
bool showsOrangeDot(QWidget* widget)
{
    if (!widget)
    {
        return false;
    }
    const QImage image = widget->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
    {
        for (int x = 0; x < image.width(); ++x)
        {
            const QColor colour = image.pixelColor(x, y);
            if (colour.red() > 200 && colour.green() > 90 && colour.green() < 170 && colour.blue() < 60)
            {
                return true;
            }
        }
    }
    return false;
}

class UnreadDotTest : public testing::Test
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
        server.Route("/users/1/activity",
                     TestHttpServer::Json(R"({"totalHits":1234567,"playingTime":7500,"lastActivity":0,)"
                                          R"("tensionRods":0,"drumHeads":0,"drumKeys":0,)"
                                          R"("totalTensionRods":0,"totalDrumHeads":0,"totalDrumKeys":0})"));
    }
    void TearDown() override { window.reset(); }

    QTemporaryDir folder;
    TestHttpServer server;
    std::unique_ptr<GlintelWindow> window;
};

TEST_F(UnreadDotTest, UnreadNotificationsShowTheDotUntilTheyAreRead)
{
    QByteArray user = verifiedUser();
    user.chop(1);
    server.Route("/users/self", TestHttpServer::Json(user + R"(,"hasUnreadMessages":true})"));
    server.Route("/users/self/notification/0", TestHttpServer::Json("[]"));
    server.Route("/users/self/notification", TestHttpServer::Json("{}"));
    ASSERT_TRUE(storeSignedInUser());
    window = std::make_unique<GlintelWindow>(glintel::Project(QStringLiteral("data")));
    ASSERT_TRUE(window->Create(QStringLiteral("Kadenzo"), QPoint(10, 10), QSize(831, 762)));
    QWidget* bar = waitForTabBar(window.get());
    ASSERT_NE(bar, nullptr) << "no tab shell";
    // The pages rebuild their widgets as the user's answers arrive: each
    // look finds the widget anew, as one held from an earlier look may be
    // gone by now.
    const auto tabImage = [&] { return shownIn(bar, QStringLiteral("profileTabImage")); };
    ASSERT_NE(tabImage(), nullptr) << "no picture on the You tab";
    EXPECT_TRUE(WaitFor([&] { return showsOrangeDot(tabImage()); }, 20000))
        << "no unread dot on the You tab; user reads: " << server.RequestsFor("/users/self").size();

    clickTab(bar, 3);
    const auto bell = [&] { return shownInApp(window.get(), QStringLiteral("notificationsButton")); };
    ASSERT_TRUE(WaitFor([&] { return showsOrangeDot(bell()); }, 20000))
        << "no unread dot on the profile's bell";
    saveScreenshot(window.get(), QStringLiteral("host_profile_unread.png"));

    // The profile rebuilds its top bar when its answers come in, also while
    // the picture waits for the page to rest: the bell clicked is the one
    // shown now, not the one seen before.
    QWidget* shownBell = bell();
    ASSERT_NE(shownBell, nullptr) << "no bell on the profile";
    clickAt(shownBell, shownBell->rect().center());
    EXPECT_TRUE(WaitFor([&] { return !server.RequestsFor("/users/self/notification").isEmpty(); }, 20000))
        << "opening the notifications did not mark them read";
    EXPECT_EQ(server.RequestsFor("/users/self/notification").value(0).method, QByteArray("POST"));
    EXPECT_TRUE(WaitFor([&] { return !showsOrangeDot(tabImage()); }, 20000))
        << "the You tab keeps its dot after the notifications were read";
}

} // namespace
