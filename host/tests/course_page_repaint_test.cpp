// A course page in the running program on a real X display (the test
// runner's, named by KADENZO_TEST_DISPLAY): the program's window with the
// real app module against a loopback server, on a profile that an earlier
// run of a verified user left behind. What the X server holds of the window
// is compared before a panel opens and after it has closed: the level panel
// and the leaderboard leave nothing behind. Input goes to the window at the
// places the widgets show, as a user's does. The heads' rods may still be
// playing in, so their boxes are not compared. Saves the pictures.
#include "glintel_window.h"

#include "running_app.h"
#include "screen_pixels.h"
#include "stored_profile.h"
#include "test_http_server.h"
#include "wait_for.h"
#include "window_user.h"

#include <QDir>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

using namespace kadenzo::host;
using namespace kadenzo::host::test;

namespace
{

// Counts the paints a widget gets.
class PaintCount : public QObject
{
public:
    explicit PaintCount(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
        {
            ++count;
        }
        return false;
    }
};

QByteArray courseChapter(qint64 id, int basicRods, int moderateRods)
{
    return R"({"id":)" + QByteArray::number(id) + R"(,"level":1,"title":"Chapter )" + QByteArray::number(id) +
           R"(","description":"Play along.","bpms":"90","bpm":90,"songTitle":"Song )" +
           QByteArray::number(id) +
           R"(","timeSignatures":["4/4"],"artist":"Band","hasVocals":false,"hasInstrumentals":true,)"
           R"("hasAlbumArt":false,"earnedBasicTensionRods":)" +
           QByteArray::number(basicRods) + R"(,"earnedModerateTensionRods":)" +
           QByteArray::number(moderateRods) + R"(,"drumHead":false})";
}

QByteArray leaderboardEntry(int place, const QByteArray& name)
{
    return R"({"profile":{"userId":")" + QByteArray::number(place) + R"(","username":")" + name +
           R"(","name":")" + name +
           R"("},"perfectHits":10,"score":0.8,"dynamicConsistencyFeet":0.5,)"
           R"("dynamicConsistencyHands":0.5,"rankPosition":)" +
           QByteArray::number(place) + R"(,"densePosition":)" + QByteArray::number(place) + "}";
}

QByteArray trackingOf()
{
    return R"({"overall":{"freePlayTime":10,"coursesTime":20,"timingAccuracy":0.8,)"
           R"("dynamicConsistencyHands":0.7,"dynamicConsistencyFeet":0.6,"totalNotes":100,)"
           R"("totalNotesHands":80,"totalNotesFeet":20}})";
}

// Whether every ancestor of `widget` up to `top` holds the whole of it: no
// layout squeezed a parent below what it shows.
bool wholeInside(QWidget* widget, QWidget* top)
{
    QRect area = widget->rect();
    for (QWidget* child = widget; child != top && child->parentWidget(); child = child->parentWidget())
    {
        area.translate(child->pos());
        if (!child->parentWidget()->rect().contains(area))
        {
            return false;
        }
    }
    return true;
}

class CoursePageRepaintTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
        {
            GTEST_FAIL() << "needs the test runner's X display: KADENZO_TEST_DISPLAY is not set";
        }
        useProfileFolder(folder.path());
        qputenv("KADENZO_API_BASE_URL", server.Url().toString().toUtf8());
        serveSignedInStart(server);
        const QByteArray course = R"({"id":7,"level":1,"title":"Basics","description":"First steps",)"
                                  R"("chapterCount":3,"earnedTensionRods":10,"earnedDrumHeads":0,)"
                                  R"("earnedDrumKeys":0)";
        server.Route("/courses", TestHttpServer::Json("[" + course + "}]"));
        server.Route("/courses/7",
                     TestHttpServer::Json(course + R"(,"chapters":[)" + courseChapter(71, 4, 4) + "," +
                                          courseChapter(72, 2, 0) + "," + courseChapter(73, 0, 0) + "]}"));
        const QByteArray board = "[" + leaderboardEntry(1, "ringo") + "," + leaderboardEntry(2, "paul") + "]";
        for (const char* level : {"0", "1", "2"})
        {
            for (const char* id : {"71", "72", "73"})
            {
                const QByteArray tail = QByteArray(id) + "/" + level;
                server.Route("/highscore/global/" + tail, TestHttpServer::Json(board));
                server.Route("/tracking/chapter/" + tail,
                             TestHttpServer::Json(R"({"latest":)" + trackingOf() + R"(,"best":)" +
                                                  trackingOf() + "}"));
                server.Route("/tracking/chapter/progress/" + tail,
                             TestHttpServer::Json(R"([{"score":0.5,"timestamp":1700000000}])"));
            }
        }
        // Past the survey and the course page's tutorial.
        ASSERT_TRUE(storeSignedInUser({{QStringLiteral("survey_shown"), QStringLiteral("true")},
                                       {QStringLiteral("showed_course_tutorial"), QStringLiteral("true")}}));
        window = std::make_unique<GlintelWindow>(glintel::Project(QStringLiteral("data")));
        ASSERT_TRUE(window->Create(QStringLiteral("Kadenzo"), QPoint(0, 0), QSize(1131, 846)));
        user = std::make_unique<WindowUser>(window.get());
        ASSERT_TRUE(user->waitUntilShown());
        QWidget* bar = waitForTabBar(window.get());
        ASSERT_NE(bar, nullptr) << "no tab shell";
        const int itemWidth = bar->width() / 4;
        ASSERT_TRUE(user->clickAt(bar, QPointF(itemWidth * 1.5, bar->height() / 2.0)));
        QWidget* card = nullptr;
        ASSERT_TRUE(WaitFor(
            [&]
            {
                card = findInApp(window.get(), QStringLiteral("courseCard"));
                return card && card->isVisible();
            },
            20000))
            << "the Courses tab shows no course";
        ASSERT_TRUE(user->click(card));
        ASSERT_TRUE(WaitFor(
            [&]
            {
                page = visiblePage(window.get(), QStringLiteral("CourseDetailScreen"));
                return page && page->findChildren<QWidget*>(QStringLiteral("drumHead")).size() >= 3;
            },
            20000))
            << "the course page shows no path of three heads";
        ASSERT_TRUE(WaitForAnimations(*appRoot(window.get())));
    }

    void TearDown() override
    {
        user.reset();
        window.reset();
    }

    // Turns the wheel over the chapter list until its foot shows: the list
    // at its end.
    void scrollToTheEnd()
    {
        QWidget* foot = page->findChild<QWidget*>(QStringLiteral("listFoot"));
        ASSERT_NE(foot, nullptr);
        ASSERT_TRUE(user->scrollIntoView(foot));
    }

    QScrollBar* listBar() const
    {
        auto* list = page->findChild<QScrollArea*>(QStringLiteral("chapterList"));
        return list ? list->verticalScrollBar() : nullptr;
    }

    // What the comparisons leave out, in the window's device pixels: the
    // boxes of the path's heads (their rods may be playing in) and all that
    // lies outside the course page (the free play pane beside it folds its
    // connection button on a timer of its own).
    QRegion ignoredRegion() const
    {
        const double ratio = window->devicePixelRatio();
        QWidget* canvasView = window->findChild<QWidget*>(QStringLiteral("scaledCanvas"));
        const double scale = double(canvasView->height()) / double(appRoot(window.get())->height());
        const QPoint inWindow = canvasView->mapTo(window.get(), QPoint(0, 0));
        const auto inDevicePixels = [&](QWidget* widget)
        {
            const QPoint inRoot = widget->mapTo(appRoot(window.get()), QPoint(0, 0));
            const QRectF box(QPointF(inWindow) + QPointF(inRoot) * scale, QSizeF(widget->size()) * scale);
            return QRectF(box.topLeft() * ratio, box.size() * ratio).toAlignedRect();
        };
        QRegion ignored(QRect(QPoint(0, 0), window->size() * ratio));
        ignored -= inDevicePixels(page);
        for (QWidget* head : page->findChildren<QWidget*>(QStringLiteral("drumHead")))
        {
            if (head->isVisible())
            {
                ignored += inDevicePixels(head).adjusted(-2, -2, 2, 2);
            }
        }
        return ignored;
    }

    // What the window shows once a pass of the event loop paints nothing on
    // the canvas and two grabs in a row agree outside what is ignored.
    QImage settled()
    {
        EXPECT_TRUE(WaitForAnimations(*appRoot(window.get())));
        QWidget* viewport = window->findChild<QGraphicsView*>(QStringLiteral("scaledCanvas"))->viewport();
        PaintCount paints(viewport);
        QImage last = onScreen(window.get());
        QImage now;
        const bool still = WaitFor(
            [&]
            {
                const int before = paints.count;
                QCoreApplication::sendPostedEvents();
                QCoreApplication::processEvents();
                now = onScreen(window.get());
                const bool same =
                    paints.count == before && differingPixels(last, now, ignoredRegion(), nullptr) == 0;
                last = now;
                return same;
            },
            10000);
        EXPECT_TRUE(still) << "the window never settled";
        return now;
    }

    // What the window shows now must be what a redraw of the whole canvas
    // shows: no part of it was left out of the updates.
    void expectUpToDate(const QString& name)
    {
        const QImage shown = settled();
        window->findChild<QGraphicsView*>(QStringLiteral("scaledCanvas"))->viewport()->update();
        const QImage redrawn = settled();
        QImage marked;
        const int differing = differingPixels(redrawn, shown, ignoredRegion(), &marked);
        save(marked, name);
        EXPECT_EQ(differing, 0) << differing << " pixels were not brought up to date; see "
                                << name.toStdString() << " (in red)";
    }

    void save(const QImage& picture, const QString& name)
    {
        QDir().mkpath(QStringLiteral(KADENZO_SCREENSHOTS_PATH));
        picture.save(QStringLiteral(KADENZO_SCREENSHOTS_PATH "/") + name);
    }

    // Opens chapter `index`'s popover as a click on its row does and waits
    // until it is fully shown.
    void openChapter(int index)
    {
        QWidget* row = page->findChild<QWidget*>(QStringLiteral("chapterItem%1").arg(index));
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(user->clickAt(row, QPointF(row->width() / 2.0, 60)));
        QWidget* bubble = page->findChild<QWidget*>(QStringLiteral("popoverBubble"));
        ASSERT_NE(bubble, nullptr);
        ASSERT_TRUE(WaitFor(
            [&] { return bubble->isVisible() && shownIn(bubble, QStringLiteral("viewLeaderboard")); }, 10000))
            << "the level panel did not open";
        ASSERT_TRUE(WaitForAnimations(*appRoot(window.get())));
    }

    // Closes the popover with a click beside it and waits until it has gone.
    void closePopover()
    {
        QWidget* closer = page->findChild<QWidget*>(QStringLiteral("popoverCloser"));
        ASSERT_NE(closer, nullptr);
        ASSERT_TRUE(closer->isVisible());
        ASSERT_TRUE(user->clickAt(closer, QPointF(4, closer->height() - 4)));
        QWidget* bubble = page->findChild<QWidget*>(QStringLiteral("popoverBubble"));
        ASSERT_TRUE(WaitFor([&] { return !bubble->isVisible(); }, 10000)) << "the popover stayed";
    }

    void expectLeftNothingBehind(const QImage& before, const QString& name)
    {
        const QImage after = settled();
        QImage marked;
        const int differing = differingPixels(before, after, ignoredRegion(), &marked);
        save(before, name + QStringLiteral("_before.png"));
        save(marked, name + QStringLiteral("_after.png"));
        EXPECT_EQ(differing, 0) << differing << " pixels differ from before; see " << name.toStdString()
                                << "_after.png (in red)";
    }

    QTemporaryDir folder;
    TestHttpServer server;
    std::unique_ptr<GlintelWindow> window;
    std::unique_ptr<WindowUser> user;
    QWidget* page = nullptr;
};

TEST_F(CoursePageRepaintTest, TheLevelPanelLeavesNothingBehind)
{
    // At the smallest size the window takes and at a large one.
    for (const QSize size : {QSize(831, 846), QSize(1390, 985)})
    {
        SCOPED_TRACE(size.height());
        const QString name = QStringLiteral("host_course_level_panel_%1").arg(size.height());
        window->resize(size);
        ASSERT_TRUE(WaitFor([&] { return window->size() == size; })) << "the window kept its size";
        QScrollBar* bar = listBar();
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(WaitFor([&] { return bar->maximum() > 0; }));
        scrollToTheEnd();
        ASSERT_FALSE(HasFatalFailure());
        const int scrolled = bar->value();
        const QImage before = settled();
        openChapter(1);
        ASSERT_FALSE(HasFatalFailure());
        expectUpToDate(name + QStringLiteral(".png"));
        // The leaderboard summary's pictures stand whole on the level page.
        QWidget* pictures = shownIn(page, QStringLiteral("highscorePictures"));
        ASSERT_NE(pictures, nullptr);
        EXPECT_TRUE(wholeInside(pictures, page->findChild<QWidget*>(QStringLiteral("levelPages"))))
            << "the level panel cuts its leaderboard summary";
        closePopover();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(bar->value(), scrolled);
        expectLeftNothingBehind(before, name + QStringLiteral("_closed"));
    }
}

TEST_F(CoursePageRepaintTest, TheLeaderboardLeavesNothingBehind)
{
    QScrollBar* bar = listBar();
    ASSERT_NE(bar, nullptr);
    scrollToTheEnd();
    ASSERT_FALSE(HasFatalFailure());
    const int scrolled = bar->value();
    const QImage before = settled();
    openChapter(1);
    ASSERT_FALSE(HasFatalFailure());
    // The leaderboard summary's answer lays the panel's foot out again: the
    // link is pressed where it stays once the summary is in.
    ASSERT_TRUE(WaitFor([&] { return shownIn(page, QStringLiteral("highscorePictures")) != nullptr; }, 10000))
        << "the level panel's leaderboard summary did not load";
    settled();
    QWidget* link = shownIn(page, QStringLiteral("viewLeaderboard"));
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(user->clickAt(link->parentWidget(), QRectF(link->geometry()).center()));
    QWidget* board = nullptr;
    ASSERT_TRUE(WaitFor(
        [&] { return (board = visiblePage(window.get(), QStringLiteral("ChapterStatisticsScreen"))); },
        10000))
        << "the leaderboard did not open";
    save(settled(), QStringLiteral("host_course_leaderboard.png"));
    QWidget* close = shownIn(board, QStringLiteral("topBarClose"));
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(user->click(close));
    ASSERT_TRUE(
        WaitFor([&] { return !visiblePage(window.get(), QStringLiteral("ChapterStatisticsScreen")); }, 10000))
        << "the leaderboard stayed";
    closePopover();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(bar->value(), scrolled);
    expectLeftNothingBehind(before, QStringLiteral("host_course_leaderboard_closed"));
}

} // namespace
