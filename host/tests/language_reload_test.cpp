// A language change while offline in the running program: the program's
// window with the real app module (data/app.so) on a stored, verified
// user's profile whose tokens are in the runner's Secret Service. With the
// loopback server gone, choosing German on the language page stores the
// choice, ends its loader and leaves the stored user and courses as they
// were; a second start of the program (a process of its own, on the same
// profile, against a server that is up again) is still signed in: its
// Activity tab asks for statistics with the stored token.
#include "glintel_window.h"

#include "running_app.h"
#include "stored_profile.h"
#include "test_http_server.h"
#include "wait_for.h"

#include <QDir>
#include <QListWidget>
#include <QMetaObject>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <memory>

using namespace kadenzo::host;
using namespace kadenzo::host::test;

namespace
{

// The folder a second start runs on (set only in that process).
constexpr const char* kProfileVariable = "KADENZO_TEST_LANGUAGE_PROFILE";
const QByteArray kAccessToken = "access-secret-language";
// Statistics of a period without play.
const QByteArray kNoPlay = R"({"overall":{"freePlayTime":0,"coursesTime":0,"timingAccuracy":0,)"
                           R"("dynamicConsistencyHands":0,"dynamicConsistencyFeet":0,"totalNotes":0,)"
                           R"("totalNotesHands":0,"totalNotesFeet":0},"intervals":[]})";

// The routes a signed-in start reaches, and statistics for any period.
void serveSignedInUser(TestHttpServer& server)
{
    serveSignedInStart(server);
    server.Route("/courses",
                 TestHttpServer::Json(R"([{"id":7,"level":1,"title":"Basics","description":"First steps",)"
                                      R"("chapterCount":1,"earnedTensionRods":0,"earnedDrumHeads":0,)"
                                      R"("earnedDrumKeys":0}])"));
    QObject::connect(&server, &TestHttpServer::requestReceived, &server,
                     [&server](const TestHttpServer::Request& request)
                     {
                         if (request.path.startsWith("/tracking/"))
                         {
                             server.Route(request.path, TestHttpServer::Json(kNoPlay));
                         }
                     });
}

// Every row of a table of the app's database, each as its values joined.
QStringList tableRows(const QString& table)
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                         QStringLiteral("/volantix_database.db");
    sqlite3* db = nullptr;
    QStringList rows;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    {
        sqlite3_close(db);
        return {QStringLiteral("<no database>")};
    }
    const QByteArray query = "SELECT * FROM " + table.toUtf8() + " ORDER BY 1";
    const auto collect = [](void* target, int count, char** values, char**) -> int
    {
        QStringList row;
        for (int i = 0; i < count; ++i)
        {
            row.append(values[i] ? QString::fromUtf8(values[i]) : QStringLiteral("NULL"));
        }
        static_cast<QStringList*>(target)->append(row.join(QLatin1Char('|')));
        return 0;
    };
    if (sqlite3_exec(db, query.constData(), collect, &rows, nullptr) != SQLITE_OK)
    {
        rows = {QStringLiteral("<unreadable: %1>").arg(QString::fromUtf8(sqlite3_errmsg(db)))};
    }
    sqlite3_close(db);
    return rows;
}

class LanguageReloadTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const QByteArray profile = qgetenv(kProfileVariable);
        restarted = !profile.isEmpty();
        const QString base = restarted ? QString::fromUtf8(profile) : folder.path();
        useProfileFolder(base);
        qputenv("XKB_DEFAULT_LAYOUT", "us");
        if (!restarted)
        {
            server = std::make_unique<TestHttpServer>();
            serveSignedInUser(*server);
            qputenv("KADENZO_API_BASE_URL", server->Url().toString().toUtf8());
        }
    }
    void TearDown() override
    {
        window.reset();
        if (!restarted)
        {
            forgetTokens();
        }
    }

    void openWindow()
    {
        window = std::make_unique<GlintelWindow>(glintel::Project(QStringLiteral("data")));
        ASSERT_TRUE(window->Create(QStringLiteral("Kadenzo"), QPoint(10, 10), QSize(1131, 846)));
        ASSERT_NE(waitForTabBar(window.get()), nullptr) << "no tab shell";
    }

    bool restarted = false;
    QTemporaryDir folder;
    std::unique_ptr<TestHttpServer> server;
    std::unique_ptr<GlintelWindow> window;
};

TEST_F(LanguageReloadTest, GermanWhileOfflineKeepsTheStoredDataAndTheSignInAcrossARestart)
{
    ASSERT_TRUE(storeSignedInUser());
    ASSERT_TRUE(storeTokens(kAccessToken));
    openWindow();
    ASSERT_FALSE(HasFatalFailure());
    // The start's reload has stored the course.
    ASSERT_TRUE(
        WaitFor([] { return tableRows(QStringLiteral("courses")).join(' ').contains("Basics"); }, 20000))
        << "courses: " << tableRows(QStringLiteral("courses")).join(QLatin1Char('\n')).toStdString()
        << "; users: " << tableRows(QStringLiteral("users")).join(QLatin1Char('\n')).toStdString() << " in "
        << QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
               .entryList()
               .join(' ')
               .toStdString();
    const QStringList users = tableRows(QStringLiteral("users"));
    const QStringList courses = tableRows(QStringLiteral("courses"));
    ASSERT_EQ(users.size(), 1) << users.join(QLatin1Char('\n')).toStdString();

    // The server goes away; the language page reloads in German.
    server.reset();
    QWidget* app = appRoot(window.get());
    ASSERT_NE(app, nullptr);
    QWidget* root = kadenzoApp(window.get());
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(QMetaObject::invokeMethod(root, "showLanguages", Qt::DirectConnection));
    QWidget* page = nullptr;
    ASSERT_TRUE(WaitFor(
        [&]
        {
            page = visiblePage(window.get(), QStringLiteral("LanguagesScreen"));
            return page != nullptr;
        }))
        << "the language page did not open";
    EXPECT_TRUE(WaitForAnimations(*appRoot(window.get())));
    QWidget* picker = page->findChild<QWidget*>(QStringLiteral("languagePicker"));
    ASSERT_NE(picker, nullptr);
    clickAt(picker, picker->rect().center());
    QListWidget* menu = nullptr;
    ASSERT_TRUE(WaitFor(
        [&]
        {
            menu = app->findChild<QListWidget*>(QStringLiteral("kadenzoPickerMenu"));
            return menu && menu->isVisible();
        }))
        << "the picker opened no list";
    const QList<QListWidgetItem*> german = menu->findItems(QStringLiteral("German"), Qt::MatchExactly);
    ASSERT_EQ(german.size(), 1);
    clickAt(menu->viewport(), menu->visualItemRect(german.first()).center());

    // The loader comes and goes; the choice is stored and nothing was emptied.
    EXPECT_TRUE(
        WaitFor([this] { return findInApp(window.get(), QStringLiteral("loadingLanguage")) != nullptr; }));
    ASSERT_TRUE(WaitFor(
        [&]
        {
            QWidget* loading = page->findChild<QWidget*>(QStringLiteral("loadingLanguage"));
            return loading && loading->isHidden();
        },
        20000))
        << "the loader never ended";
    saveScreenshot(window.get(), QStringLiteral("host_language_offline_reload.png"));
    EXPECT_TRUE(WaitFor(
        []
        {
            return QSettings(preferencesPath(), QSettings::IniFormat)
                       .value(QStringLiteral("language"))
                       .toString() == QStringLiteral("de");
        }))
        << "German was not stored";
    EXPECT_EQ(tableRows(QStringLiteral("users")), users);
    EXPECT_EQ(tableRows(QStringLiteral("courses")), courses);

    // The program again, in a process of its own on the same profile, with a
    // server up again.
    window.reset();
    TestHttpServer again;
    serveSignedInUser(again);
    QProcess restart;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kProfileVariable), folder.path());
    environment.insert(QStringLiteral("KADENZO_API_BASE_URL"), again.Url().toString());
    restart.setProcessEnvironment(environment);
    restart.setProcessChannelMode(QProcess::ForwardedChannels);
    restart.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_also_run_disabled_tests"),
                   QStringLiteral("--gtest_filter=LanguageReloadTest.DISABLED_ARestartOpensTheActivityTab")});
    ASSERT_TRUE(restart.waitForStarted(10000));
    ASSERT_TRUE(WaitFor([&restart] { return restart.state() == QProcess::NotRunning; }, 60000))
        << "the second start did not end";
    EXPECT_EQ(restart.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(restart.exitCode(), 0);

    // Signed in: the statistics were asked for with the stored token.
    QList<TestHttpServer::Request> statistics;
    for (const TestHttpServer::Request& request : again.Requests())
    {
        if (request.path.startsWith("/tracking/"))
        {
            statistics.append(request);
        }
    }
    ASSERT_FALSE(statistics.isEmpty()) << "the second start was signed out";
    EXPECT_EQ(statistics.first().headers.value("authentication"), kAccessToken);
}

// The second start of the test above (run only by it, on its profile):
// opens the Activity tab, which a signed-in user's start fills.
TEST_F(LanguageReloadTest, DISABLED_ARestartOpensTheActivityTab)
{
    ASSERT_TRUE(restarted) << "runs only as the second start of the test above";
    openWindow();
    ASSERT_FALSE(HasFatalFailure());
    QWidget* bar = waitForTabBar(window.get());
    ASSERT_NE(bar, nullptr);
    clickTab(bar, 2);
    ASSERT_TRUE(WaitFor(
        [this]
        {
            QWidget* header = findInApp(window.get(), QStringLiteral("activityHeader"));
            return header && header->isVisible();
        },
        20000))
        << "the Activity tab did not open";
    // Its statistics request goes out with the tab; give the list its answer.
    EXPECT_TRUE(WaitFor(
        [this]
        {
            QWidget* list = findInApp(window.get(), QStringLiteral("activityNoData"));
            return list && list->isVisible();
        },
        20000))
        << "the Activity tab showed no answer";
    saveScreenshot(window.get(), QStringLiteral("host_language_restart_activity.png"));
}

} // namespace
