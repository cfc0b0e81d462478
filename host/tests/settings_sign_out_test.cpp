// The settings page in the running program: the program's window with the
// real app module (data/app.so) against a loopback server, on a stored
// verified user's profile whose tokens are in the runner's Secret Service.
// The You tab's settings button opens the page; "Log Out" reaches the
// server, the tokens leave the Secret Service and the page shows the
// guest's "Join Now!". Saves pictures of the page before and after.
#include "glintel_window.h"
#include "running_app.h"
#include "stored_profile.h"
#include "test_http_server.h"
#include "wait_for.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace kadenzo::host;
using namespace kadenzo::host::test;

namespace
{

const QByteArray kAccessToken = "access-secret-settings";

class SettingsSignOutTest : public testing::Test
{
protected:
    void SetUp() override
    {
        useProfileFolder(folder.path());
        qputenv("KADENZO_API_BASE_URL", server.Url().toString().toUtf8());
        serveSignedInStart(server);
        server.Route("/security/signout", TestHttpServer::Json("{}"));
    }
    void TearDown() override
    {
        window.reset();
        forgetTokens();
    }

    QTemporaryDir folder;
    TestHttpServer server;
    std::unique_ptr<GlintelWindow> window;
};

TEST_F(SettingsSignOutTest, TheYouTabsSettingsSignOut)
{
    ASSERT_TRUE(storeSignedInUser());
    ASSERT_TRUE(storeTokens(kAccessToken));
    window = std::make_unique<GlintelWindow>(glintel::Project(QStringLiteral("data")));
    ASSERT_TRUE(window->Create(QStringLiteral("Kadenzo"), QPoint(10, 10), QSize(831, 762)));
    QWidget* bar = waitForTabBar(window.get());
    ASSERT_NE(bar, nullptr) << "no tab shell";

    EXPECT_TRUE(WaitForAnimations(*appRoot(window.get())));
    clickTab(bar, 3);
    // The profile's settings button, in its top bar.
    QWidget* settingsButton = nullptr;
    ASSERT_TRUE(WaitFor(
        [&]
        {
            QWidget* profile = shownInApp(window.get(), QStringLiteral("ProfileScreen"));
            settingsButton =
                profile ? profile->findChild<QWidget*>(QStringLiteral("settingsButton")) : nullptr;
            return settingsButton && settingsButton->isVisible();
        },
        20000))
        << "no settings button on the You tab";
    EXPECT_TRUE(WaitForAnimations(*appRoot(window.get())));
    clickAt(settingsButton, settingsButton->rect().center());

    QWidget* logOut = nullptr;
    ASSERT_TRUE(WaitFor(
        [&] { return (logOut = shownInApp(window.get(), QStringLiteral("logOutRow"))) != nullptr; }, 20000))
        << "the settings page shows no Log Out";
    saveScreenshot(window.get(), QStringLiteral("host_settings_signed_in.png"));
    clickAt(logOut, QPoint(logOut->width() / 2, 32));

    ASSERT_TRUE(WaitFor([this] { return !server.RequestsFor("/security/signout").isEmpty(); }, 20000))
        << "the sign-out never reached the server";
    EXPECT_EQ(server.RequestsFor("/security/signout").first().headers.value("authentication"), kAccessToken);
    EXPECT_TRUE(WaitFor([] { return !storedTokens().has_value(); }, 20000))
        << "the tokens are still in the Secret Service";
    EXPECT_TRUE(WaitFor(
        [this] { return shownInApp(window.get(), QStringLiteral("joinNowTitle")) != nullptr; }, 20000))
        << "no Join Now! after the sign-out";
    EXPECT_EQ(shownInApp(window.get(), QStringLiteral("logOutRow")), nullptr);
    EXPECT_TRUE(WaitFor(
        [this] { return shownInApp(window.get(), QStringLiteral("settingsVeil")) == nullptr; }, 20000))
        << "the page stays veiled after the sign-out";
    saveScreenshot(window.get(), QStringLiteral("host_settings_signed_out.png"));
}

} // namespace
