// A course's drum heads in the running program at device-pixel ratio 2
// (QT_SCALE_FACTOR of the test's environment): the program's window with
// the real app module (data/app.so) against a loopback server, on a profile
// that an earlier run of a verified user left behind. The tab shell's start
// loads the heads' mask of its density, so the path's heads on a course page
// are drawn; a reward of two tension rods plays them in from the animation
// frames decoded at the start, ending on the artwork that a head shows for
// rods earned before. Saves pictures of the course page and the reward.
#include "glintel_window.h"

#include "running_app.h"
#include "stored_profile.h"
#include "test_http_server.h"
#include "wait_for.h"

#include <QImage>
#include <QMetaObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

using namespace kadenzo::host;
using namespace kadenzo::host::test;

namespace
{

constexpr qint64 kCourse = 7;
constexpr qint64 kNoRodsChapter = 71;
constexpr qint64 kTwoRodsChapter = 72;

// Where the first two rods stand on a head's artwork, in its units; the
// artwork's box is 377 × 432 around the head's centre.
const QRectF kRodBoxes[] = {QRectF(200, -2, 104, 140), QRectF(263, 113, 120, 84)};
constexpr QPointF kArtCentre(377 / 2.0, 432 / 2.0);

// The colour at a point of a reward head's artwork, in a grab of it.
QRgb artPixel(const QImage& head, QPointF at)
{
    const double ratio = head.devicePixelRatio();
    const QPointF centre(head.width() / ratio / 2, head.height() / ratio / 2);
    return head.pixel(((at - kArtCentre + centre) * ratio).toPoint());
}

bool sameColour(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))}) <= 8;
}

// A rod's box in the device pixels of a grab of a reward's 375-unit head.
QRect rodPixels(const QImage& head, const QRectF& box)
{
    const double ratio = head.devicePixelRatio();
    const QPointF centre(head.width() / ratio / 2, head.height() / ratio / 2);
    const QRectF placed = box.translated(centre - kArtCentre);
    return QRectF(placed.topLeft() * ratio, placed.size() * ratio).toAlignedRect().intersected(head.rect());
}

// The share of the pixels of `area` where the two pictures differ by more
// than a quarter of a channel's range (premultiplied, so that faint edges
// count little; the rods' frames are lossy).
double differingShare(const QImage& a, const QImage& b, const QRect& area)
{
    int differing = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
    {
        for (int x = area.left(); x <= area.right(); ++x)
        {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int distance = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                           std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            differing += distance > 64 ? 1 : 0;
        }
    }
    return area.isEmpty() ? 1.0 : double(differing) / double(area.width() * area.height());
}

// The number of pixels a widget draws on its own (its grab's opaque ones).
int drawnPixels(const QImage& picture)
{
    int drawn = 0;
    for (int y = 0; y < picture.height(); ++y)
    {
        for (int x = 0; x < picture.width(); ++x)
        {
            drawn += qAlpha(picture.pixel(x, y)) > 0 ? 1 : 0;
        }
    }
    return drawn;
}

QImage grabbed(QWidget* widget)
{
    QImage picture(widget->size() * widget->devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(widget->devicePixelRatio());
    picture.fill(Qt::transparent);
    widget->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    return picture;
}

QByteArray chapter(qint64 id, int rods)
{
    return R"({"id":)" + QByteArray::number(id) + R"(,"level":1,"title":"Chapter )" + QByteArray::number(id) +
           R"(","description":"Play along.","bpms":"90","bpm":90,"songTitle":"Song","timeSignatures":["4/4"],)"
           R"("artist":"Band","hasVocals":false,"hasInstrumentals":true,"hasAlbumArt":false,)"
           R"("earnedBasicTensionRods":)" +
           QByteArray::number(rods) + R"(,"earnedModerateTensionRods":0,"drumHead":false})";
}

class DrumHeadRewardsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        useProfileFolder(folder.path());
        qputenv("KADENZO_API_BASE_URL", server.Url().toString().toUtf8());
        serveSignedInStart(server);
        const QByteArray course = R"({"id":7,"level":1,"title":"Basics","description":"First steps",)"
                                  R"("chapterCount":2,"earnedTensionRods":2,"earnedDrumHeads":0,)"
                                  R"("earnedDrumKeys":0)";
        server.Route("/courses", TestHttpServer::Json("[" + course + "}]"));
        server.Route("/courses/7",
                     TestHttpServer::Json(course + R"(,"chapters":[)" + chapter(kNoRodsChapter, 0) + "," +
                                          chapter(kTwoRodsChapter, 2) + "]}"));
    }
    void TearDown() override { window.reset(); }

    // Shows the rod reward of a chapter of the course and waits until its
    // head is up; nullptr when it does not come.
    QWidget* showReward(qint64 chapterId, int newRods)
    {
        QWidget* app = kadenzoApp(window.get());
        EXPECT_NE(app, nullptr);
        if (!app)
        {
            return nullptr;
        }
        EXPECT_TRUE(QMetaObject::invokeMethod(app, "showEarnedTensionRods", Qt::DirectConnection,
                                              Q_ARG(qint64, kCourse), Q_ARG(qint64, chapterId),
                                              Q_ARG(int, newRods)));
        QWidget* head = nullptr;
        EXPECT_TRUE(WaitFor(
            [&]
            {
                QWidget* screen = visiblePage(window.get(), QStringLiteral("EarnedAchievementScreen"));
                head = screen ? screen->findChild<QWidget*>(QStringLiteral("drumHead")) : nullptr;
                return head && head->isVisible();
            }))
            << "no reward screen for chapter " << chapterId;
        return head;
    }

    void closeReward()
    {
        QWidget* screen = visiblePage(window.get(), QStringLiteral("EarnedAchievementScreen"));
        ASSERT_NE(screen, nullptr);
        QWidget* next = screen->findChild<QWidget*>(QStringLiteral("nextButton"));
        ASSERT_NE(next, nullptr);
        clickAt(next, next->rect().center());
        ASSERT_TRUE(WaitFor(
            [this]
            { return visiblePage(window.get(), QStringLiteral("EarnedAchievementScreen")) == nullptr; }))
            << "\"Next\" left the reward open";
    }

    QTemporaryDir folder;
    TestHttpServer server;
    std::unique_ptr<GlintelWindow> window;
};

TEST_F(DrumHeadRewardsTest, AtRatioTwoThePathsHeadsAreDrawnAndARewardPlaysItsRodsIn)
{
    ASSERT_EQ(qgetenv("QT_SCALE_FACTOR"), QByteArray("2"));
    // Past the survey and the course page's tutorial.
    ASSERT_TRUE(storeSignedInUser({{QStringLiteral("survey_shown"), QStringLiteral("true")},
                                   {QStringLiteral("showed_course_tutorial"), QStringLiteral("true")}}));
    window = std::make_unique<GlintelWindow>(glintel::Project(QStringLiteral("data")));
    ASSERT_TRUE(window->Create(QStringLiteral("Kadenzo"), QPoint(10, 10), QSize(1131, 846)));
    ASSERT_EQ(window->devicePixelRatio(), 2);
    QWidget* bar = waitForTabBar(window.get());
    ASSERT_NE(bar, nullptr) << "no tab shell";
    EXPECT_EQ(bar->devicePixelRatio(), 2);

    // Courses, the second of the bar's four items, then the course's page:
    // its path's heads are empty unless the tab shell loaded the mask.
    clickTab(bar, 1);
    QWidget* card = nullptr;
    ASSERT_TRUE(WaitFor(
        [&]
        {
            card = findInApp(window.get(), QStringLiteral("courseCard"));
            return card && card->isVisible();
        },
        20000))
        << "the Courses tab shows no course";
    clickAt(card, card->rect().center());
    QList<QWidget*> heads;
    ASSERT_TRUE(WaitFor(
        [&]
        {
            QWidget* page = visiblePage(window.get(), QStringLiteral("CourseDetailScreen"));
            heads = page ? page->findChildren<QWidget*>(QStringLiteral("drumHead")) : QList<QWidget*>();
            return heads.size() >= 2 && heads.first()->isVisible();
        },
        20000))
        << "the course page shows no path of two heads";
    for (QWidget* head : heads)
    {
        if (!head->isVisible())
        {
            continue;
        }
        EXPECT_TRUE(WaitFor([head] { return drawnPixels(grabbed(head)) > 0; }))
            << "a path head is empty: the tab shell loaded no mask";
    }
    saveScreenshot(window.get(), QStringLiteral("host_course_heads_ratio2.png"));

    // The rods a chapter earned before, standing at once as their artwork.
    QWidget* earnedBefore = showReward(kTwoRodsChapter, 0);
    ASSERT_NE(earnedBefore, nullptr);
    EXPECT_TRUE(WaitForAnimations(*appRoot(window.get())));
    const QImage earnedRods = grabbed(earnedBefore);
    ASSERT_EQ(earnedRods.devicePixelRatio(), 2);
    // The grey face fills the mask's round label on all sides of its centre:
    // the mask of another density, laid at the layer's corner unscaled,
    // would leave a part of it out.
    const QRgb face = artPixel(earnedRods, kArtCentre + QPointF(-55, -55));
    for (const QPointF corner : {QPointF(55, -55), QPointF(-55, 55), QPointF(55, 55)})
    {
        EXPECT_TRUE(sameColour(artPixel(earnedRods, kArtCentre + corner), face))
            << "the face is not whole at " << corner.x() << ", " << corner.y() << ": "
            << QColor::fromRgba(artPixel(earnedRods, kArtCentre + corner)).name(QColor::HexArgb).toStdString()
            << " against " << QColor::fromRgba(face).name(QColor::HexArgb).toStdString();
    }
    closeReward();
    ASSERT_FALSE(HasFatalFailure());

    // Two new rods on a chapter with none: they play in from their first
    // frames and end as the rods earned before stand.
    QWidget* reward = showReward(kNoRodsChapter, 2);
    ASSERT_NE(reward, nullptr);
    bool sawThemComing = false;
    const bool stand = WaitFor(
        [&]
        {
            const QImage now = grabbed(reward);
            bool standing = true;
            for (const QRectF& box : kRodBoxes)
            {
                standing = standing && differingShare(now, earnedRods, rodPixels(now, box)) < 0.002;
            }
            sawThemComing = sawThemComing || !standing;
            return standing;
        });
    EXPECT_TRUE(stand) << "the new rods never stood: their frames were not drawn";
    EXPECT_TRUE(sawThemComing) << "the new rods stood at once instead of playing in";
    saveScreenshot(window.get(), QStringLiteral("host_rods_reward_ratio2.png"));
}

} // namespace
