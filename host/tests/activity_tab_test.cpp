// The Activity tab in the running program: the program's window with the
// real app module (data/app.so) against a loopback server, on a profile
// that an earlier run of a verified, English-speaking user left behind, in
// Berlin time (TZ of the test's environment). Opening the tab asks for the
// detailed statistics of today; "Week" asks for this week's, its query in
// the backend's order. Saves pictures of both views.
#include "glintel_window.h"

#include "running_app.h"
#include "stored_profile.h"
#include "test_http_server.h"
#include "wait_for.h"

#include <QDate>
#include <QDateTime>
#include <QImage>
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
        useProfileFolder(folder.path());
        qputenv("KADENZO_API_BASE_URL", server.Url().toString().toUtf8());
        serveSignedInStart(server);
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

    // Waits until the list shows `shown`, then saves the window.
    void saveOnceShown(const QString& shown, const QString& name)
    {
        EXPECT_TRUE(WaitFor([&] { return shownInApp(window.get(), shown) != nullptr; }))
            << name.toStdString() << ": the list never filled";
        saveScreenshot(window.get(), name);
    }

    QTemporaryDir folder;
    TestHttpServer server;
    std::unique_ptr<GlintelWindow> window;
};

TEST_F(ActivityTabTest, TheTabAsksForTodayInDetailThenWeekAsksForTheWeekInTheBackendsOrder)
{
    ASSERT_EQ(qgetenv("TZ"), QByteArray("Europe/Berlin"));
    ASSERT_TRUE(storeSignedInUser());
    window = std::make_unique<GlintelWindow>(glintel::Project(QStringLiteral("data")));
    ASSERT_TRUE(window->Create(QStringLiteral("Kadenzo"), QPoint(10, 10), QSize(1131, 846)));
    QWidget* bar = waitForTabBar(window.get());
    ASSERT_NE(bar, nullptr) << "no tab shell";
    EXPECT_TRUE(trackingRequests().isEmpty()) << "statistics were asked for before the tab opened";

    clickTab(bar, 2);
    const QDate today = QDate::currentDate();
    ASSERT_TRUE(WaitFor([this] { return !trackingRequests().isEmpty(); }, 20000))
        << "the Activity tab asked for nothing";
    EXPECT_EQ(trackingRequests(), QList<QByteArray>{trackingPath(false, today)});
    saveOnceShown(QStringLiteral("activityStreakWidget"), QStringLiteral("host_activity_day.png"));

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
    saveOnceShown(QStringLiteral("activityTimingChart"), QStringLiteral("host_activity_week.png"));
}

} // namespace
