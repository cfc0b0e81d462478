// The Activity tab in the running program: the program's window with the
// real app module (data/app.so) against a loopback server, on a profile
// that an earlier run of a verified, English-speaking user left behind, in
// Berlin time (TZ of the test's environment). Opening the tab asks for the
// detailed statistics of today; "Week" asks for this week's, its query in
// the backend's order. Saves pictures of both views.
#include "glintel_window.h"

#include "running_app.h"
#include "test_http_server.h"
#include "wait_for.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace kadenzo::host;
using namespace kadenzo::host::test;

namespace
{

// The statistics path of the day or the week (from Sunday) around `day`,
// the query written out in full.
QByteArray trackingPath(bool week, QDate day)
{
    const QDate start = week ? day.addDays(-(day.dayOfWeek() % 7)) : day;
    const QDate end = start.addDays(week ? 7 : 1);
    return "/tracking/days?start=" + QByteArray::number(start.startOfDay().toSecsSinceEpoch()) +
           "&end=" + QByteArray::number(end.startOfDay().toSecsSinceEpoch()) +
           "&detailed=" + (week ? "false" : "true") + "&timezone=Europe%2FBerlin&startOfWeekDay=0";
}

// Some play on each day asked for, with a streak.
QByteArray statistics(bool week)
{
    const QByteArray item = R"({"freePlayTime":900,"coursesTime":600,"timingAccuracy":0.72,)"
                            R"("dynamicConsistencyHands":0.66,"dynamicConsistencyFeet":0.48,)"
                            R"("totalNotes":120,"totalNotesHands":80,"totalNotesFeet":40})";
    QByteArray intervals = item;
    for (int day = 1; week && day < 7; ++day)
    {
        intervals += "," + item;
    }
    return R"({"overall":)" + item + R"(,"intervals":[)" + intervals +
           R"(],"streakInfo":{"currentStreak":3,"longestStreak":12,)"
           R"("weekStreak":[true,false,true,true,null,null,null]}})";
}

// Whether a chart shows the blue of its free-play bars.
bool showsBlueBars(const QImage& chart)
{
    for (int y = 0; y < chart.height(); y += 2)
    {
        for (int x = 0; x < chart.width(); x += 2)
        {
            const QColor colour = chart.pixelColor(x, y);
            if (colour.blue() > 150 && colour.red() < 80)
            {
                return true;
            }
        }
    }
    return false;
}

class ActivityTabTest : public testing::Test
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
        // Every statistics request is answered; the test checks which came.
        QObject::connect(&server, &TestHttpServer::requestReceived,
                         [this](const TestHttpServer::Request& request)
                         {
                             if (request.path.startsWith("/tracking/"))
                             {
                                 server.Route(request.path, TestHttpServer::Json(statistics(
                                                                request.path.contains("detailed=false"))));
                             }
                         });
    }
    void TearDown() override { window.reset(); }

    // A verified user past the guide and the survey.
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
    }

    QList<QByteArray> trackingRequests() const
    {
        QList<QByteArray> paths;
        for (const TestHttpServer::Request& request : server.Requests())
        {
            if (request.path.startsWith("/tracking/"))
            {
                EXPECT_EQ(request.method, QByteArray("GET")) << request.path.toStdString();
                paths.append(request.path);
            }
        }
        return paths;
    }

    // Waits until the list shows `shown` and is still, then saves the window.
    void saveScreenshot(const QString& shown, const QString& name)
    {
        EXPECT_TRUE(WaitFor(
            [&]
            {
                QWidget* card = findInApp(window.get(), shown);
                return card && card->isVisible();
            }))
            << name.toStdString() << ": the list never filled";
        EXPECT_TRUE(WaitForAnimations(*appRoot(window.get())));
        QDir().mkpath(QStringLiteral(KADENZO_SCREENSHOTS_PATH));
        EXPECT_TRUE(window->grab().save(QStringLiteral(KADENZO_SCREENSHOTS_PATH "/") + name));
    }

    QTemporaryDir folder;
    TestHttpServer server;
    std::unique_ptr<GlintelWindow> window;
};

TEST_F(ActivityTabTest, TheTabAsksForTodayInDetailThenWeekAsksForTheWeekInTheBackendsOrder)
{
    ASSERT_EQ(qgetenv("TZ"), QByteArray("Europe/Berlin"));
    storeSignedInUser();
    ASSERT_FALSE(HasFatalFailure());
    window = std::make_unique<GlintelWindow>(glintel::Project(QStringLiteral("data")));
    ASSERT_TRUE(window->Create(QStringLiteral("Kadenzo"), QPoint(10, 10), QSize(1131, 846)));
    QWidget* bar = nullptr;
    ASSERT_TRUE(WaitFor(
        [&]
        {
            bar = findInApp(window.get(), QStringLiteral("bottomNavigationBar"));
            return bar && bar->isVisible();
        },
        20000))
        << "no tab shell";
    EXPECT_TRUE(trackingRequests().isEmpty()) << "statistics were asked for before the tab opened";

    // The third of the bar's four items.
    const int itemWidth = bar->width() / 4;
    clickAt(bar, QPoint(2 * itemWidth + itemWidth / 2, bar->height() / 2));
    const QDate today = QDate::currentDate();
    ASSERT_TRUE(WaitFor([this] { return !trackingRequests().isEmpty(); }, 20000))
        << "the Activity tab asked for nothing";
    EXPECT_EQ(trackingRequests(), QList<QByteArray>{trackingPath(false, today)});
    saveScreenshot(QStringLiteral("activityStreakWidget"), QStringLiteral("host_activity_day.png"));

    QWidget* week = findInApp(window.get(), QStringLiteral("activityType1"));
    ASSERT_NE(week, nullptr);
    clickAt(week, week->rect().center());
    ASSERT_TRUE(WaitFor([this] { return trackingRequests().size() >= 2; })) << "\"Week\" asked for nothing";
    EXPECT_EQ(trackingRequests(), (QList<QByteArray>{trackingPath(false, today), trackingPath(true, today)}));
    // The week's play time is a chart whose bars grow in after the card.
    ASSERT_TRUE(WaitFor(
        [this]
        {
            QWidget* chart = findInApp(window.get(), QStringLiteral("activityPlaytimeChart"));
            return chart && chart->isVisible() && showsBlueBars(chart->grab().toImage());
        }))
        << "the week's play time shows no bars";
    saveScreenshot(QStringLiteral("activityTimingChart"), QStringLiteral("host_activity_week.png"));
}

} // namespace
