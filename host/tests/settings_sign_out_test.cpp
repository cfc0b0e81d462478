// The settings page in the running program: the program's window with the
// real app module (data/app.so) against a loopback server, on a stored
// verified user's profile whose tokens are in the runner's Secret Service.
// The You tab's settings button opens the page; "Log Out" reaches the
// server, the tokens leave the Secret Service and the page shows the
// guest's "Join Now!". Saves pictures of the page before and after.
#include "glintel_window.h"
#include "running_app.h"
#include "test_http_server.h"
#include "wait_for.h"

#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <qt6keychain/keychain.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace kadenzo::host;
using namespace kadenzo::host::test;

namespace
{

const QByteArray kAccessToken = "access-secret-settings";

// Runs a Secret Service job of the app's keychain entry to its end.
bool runKeychainJob(QKeychain::Job& job)
{
    bool done = false;
    QObject::connect(&job, &QKeychain::Job::finished, [&done] { done = true; });
    job.setAutoDelete(false);
    job.start();
    return WaitFor([&done] { return done; }, 20000) && job.error() == QKeychain::NoError;
}

// The app's token entry (none: no entry, or the service did not answer).
std::optional<QString> storedTokens()
{
    QKeychain::ReadPasswordJob read(QStringLiteral("Kadenzo"));
    read.setKey(QStringLiteral("tokenString"));
    if (!runKeychainJob(read))
    {
        return std::nullopt;
    }
    return read.textData();
}

// A visible widget named `name` of the app, or null.
QWidget* shown(QWidget* window, const QString& name)
{
    QWidget* root = appRoot(window);
    if (!root)
    {
        return nullptr;
    }
    for (QWidget* candidate : root->findChildren<QWidget*>(name))
    {
        if (candidate->isVisible())
        {
            return candidate;
        }
    }
    return nullptr;
}

class SettingsSignOutTest : public testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        {
            const QString path = folder.filePath(QString::fromLatin1(variable));
            QDir().mkpath(path);
            qputenv(variable, path.toUtf8());
        }
        qputenv("KADENZO_API_BASE_URL", server.Url().toString().toUtf8());
        server.Route(
            "/users/self",
            TestHttpServer::Json(R"({"id":1,"username":"ringo","name":"Ringo","email":"ringo@example.org",)"
                                 R"("verified":true,"hasPrivateProfile":false,)"
                                 R"("timeCreated":"2025-05-04T10:20:30.000Z"})"));
        server.Route("/courses", TestHttpServer::Json("[]"));
        server.Route("/tooltips", TestHttpServer::Json("[]"));
        server.Route("/electronic-drum-kits", TestHttpServer::Json("[]"));
        server.Route("/security/signout", TestHttpServer::Json("{}"));
    }
    void TearDown() override
    {
        window.reset();
        QKeychain::DeletePasswordJob forget(QStringLiteral("Kadenzo"));
        forget.setKey(QStringLiteral("tokenString"));
        runKeychainJob(forget);
    }

    void storeSignedInUser()
    {
        const QString preferencesPath = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
                                        QStringLiteral("/preferences.ini");
        QProcess store;
        store.start(QStringLiteral(KADENZO_STORE_USER_PATH),
                    {QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), preferencesPath});
        ASSERT_TRUE(store.waitForFinished(30000));
        ASSERT_EQ(store.exitCode(), 0) << store.readAllStandardError().toStdString();
        QSettings preferences(preferencesPath, QSettings::IniFormat);
        preferences.setValue(QStringLiteral("survey_shown"), QStringLiteral("true"));
        preferences.sync();
        QKeychain::WritePasswordJob write(QStringLiteral("Kadenzo"));
        write.setKey(QStringLiteral("tokenString"));
        write.setTextData(QStringLiteral(R"({"accessToken":"%1",)"
                                         R"("accessTokenExpiration":"2099-01-01T00:00:00.000Z",)"
                                         R"("refreshToken":"refresh-secret-settings",)"
                                         R"("refreshTokenExpiration":"2099-01-01T00:00:00.000Z"})")
                              .arg(QString::fromLatin1(kAccessToken)));
        ASSERT_TRUE(runKeychainJob(write))
            << "the Secret Service took no tokens: " << write.errorString().toStdString();
    }
    void saveScreenshot(const QString& name)
    {
        EXPECT_TRUE(WaitForAnimations(*appRoot(window.get())));
        QDir().mkpath(QStringLiteral(KADENZO_SCREENSHOTS_PATH));
        EXPECT_TRUE(window->grab().save(QStringLiteral(KADENZO_SCREENSHOTS_PATH "/") + name));
    }

    QTemporaryDir folder;
    TestHttpServer server;
    std::unique_ptr<GlintelWindow> window;
};

TEST_F(SettingsSignOutTest, TheYouTabsSettingsSignOut)
{
    storeSignedInUser();
    ASSERT_FALSE(HasFatalFailure());
    window = std::make_unique<GlintelWindow>(glintel::Project(QStringLiteral("data")));
    ASSERT_TRUE(window->Create(QStringLiteral("Kadenzo"), QPoint(10, 10), QSize(831, 762)));
    QWidget* bar = nullptr;
    ASSERT_TRUE(WaitFor(
        [&] { return (bar = shown(window.get(), QStringLiteral("bottomNavigationBar"))) != nullptr; }, 20000))
        << "no tab shell";

    // The You tab, the last of four.
    EXPECT_TRUE(WaitForAnimations(*appRoot(window.get())));
    clickAt(bar, QPoint(bar->width() * 7 / 8, bar->height() / 2));
    // The profile's settings button, in its top bar.
    QWidget* settingsButton = nullptr;
    ASSERT_TRUE(WaitFor(
        [&]
        {
            QWidget* profile = shown(window.get(), QStringLiteral("ProfileScreen"));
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
        [&] { return (logOut = shown(window.get(), QStringLiteral("logOutRow"))) != nullptr; }, 20000))
        << "the settings page shows no Log Out";
    saveScreenshot(QStringLiteral("host_settings_signed_in.png"));
    clickAt(logOut, QPoint(logOut->width() / 2, 32));

    ASSERT_TRUE(WaitFor([this] { return !server.RequestsFor("/security/signout").isEmpty(); }, 20000))
        << "the sign-out never reached the server";
    EXPECT_EQ(server.RequestsFor("/security/signout").first().headers.value("authentication"), kAccessToken);
    EXPECT_TRUE(WaitFor([] { return !storedTokens().has_value(); }, 20000))
        << "the tokens are still in the Secret Service";
    EXPECT_TRUE(
        WaitFor([this] { return shown(window.get(), QStringLiteral("joinNowTitle")) != nullptr; }, 20000))
        << "no Join Now! after the sign-out";
    EXPECT_EQ(shown(window.get(), QStringLiteral("logOutRow")), nullptr);
    EXPECT_TRUE(
        WaitFor([this] { return shown(window.get(), QStringLiteral("settingsVeil")) == nullptr; }, 20000))
        << "the page stays veiled after the sign-out";
    saveScreenshot(QStringLiteral("host_settings_signed_out.png"));
}

} // namespace
