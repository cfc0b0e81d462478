// The guide's video view against a media back end that plays but delivers no
// picture: the view's frame filter holds the bundled clip's frames back for
// the starts a test chooses, and the wait for a first frame runs on a manual
// clock.
#include "screens/onboarding/onboarding_video_view.h"
#include "support/log_capture.h"
#include "support/manual_clock.h"

#include <QDir>
#include <QMediaPlayer>
#include <QTest>
#include <QVideoFrame>

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

namespace kadenzo::test
{
namespace
{

constexpr int kWaitMs = 15000;
constexpr int kNever = INT_MAX;

class OnboardingVideoViewTest : public ::testing::Test
{
protected:
    OnboardingVideoViewTest() { renew(); }
    // The program's own media back end, as its start loads it.
    static void SetUpTestSuite() { OnboardingVideoView::initializeEngine(); }

    // A fresh view on the manual clock.
    void renew()
    {
        view = std::make_unique<OnboardingVideoView>(OnboardingVideoView::Fit::contain, clock);
        view->resize(480, 270);
        withheld = 0;
        allowed = 0;
    }
    // Opens the bundled clip; its frames reach the view from the start with
    // `restarts` restarts before it on (0: from the first start).
    void open(int showFromRestarts)
    {
        OnboardingVideoView* shown = view.get();
        view->setFrameFilter(
            [this, shown, showFromRestarts](const QVideoFrame&)
            {
                if (shown->restarts() >= showFromRestarts)
                {
                    return true;
                }
                ++withheld;
                return false;
            });
        view->open(clip());
    }
    // Opens the bundled clip with its frames held back but for those the test
    // lets through, and waits for it to play.
    bool openGated()
    {
        OnboardingVideoView* shown = view.get();
        view->setFrameFilter([this, shown](const QVideoFrame&) { return shown->framesShown() < allowed; });
        view->open(clip());
        return QTest::qWaitFor([this] { return playing(); }, kWaitMs);
    }
    // Lets `count` more frames through and waits for them.
    bool letThrough(int count)
    {
        allowed = view->framesShown() + count;
        return QTest::qWaitFor([this] { return view->framesShown() == allowed; }, kWaitMs);
    }
    static QString clip()
    {
        return QUrl::fromLocalFile(QString::fromUtf8(KADENZO_TEST_ASSET_DIR) +
                                   QStringLiteral("/assets/images/onboarding/onboarding-bashing-desktop.mp4"))
            .toString();
    }
    bool playing() const { return view->player()->playbackState() == QMediaPlayer::PlayingState; }

    ManualClock clock;
    std::unique_ptr<OnboardingVideoView> view;
    int withheld = 0;
    int allowed = 0;
};

TEST_F(OnboardingVideoViewTest, AStartThatShowsNoPictureIsRestartedAndTheClipThenShows)
{
    open(1);
    // The back end plays and delivers, yet nothing reaches the view.
    ASSERT_TRUE(QTest::qWaitFor([this] { return withheld > 3; }, kWaitMs));
    EXPECT_TRUE(playing());
    EXPECT_EQ(view->framesShown(), 0);
    // Without a frame yet the area shows the clip's poster on a light
    // grey, not a black box.
    const QImage waiting = view->grab().toImage();
    for (const QPoint& point : {QPoint(0, 0), QPoint(waiting.width() - 1, 0), waiting.rect().bottomRight()})
    {
        EXPECT_GT(qGray(waiting.pixel(point)), 200) << point.x() << "," << point.y();
    }
    clock.advance(OnboardingVideoView::kLocalFrameWait - std::chrono::milliseconds(1));
    EXPECT_EQ(view->restarts(), 0);
    clock.advance(1);
    EXPECT_EQ(view->restarts(), 1);

    ASSERT_TRUE(QTest::qWaitFor([this] { return view->framesShown() > 3; }, kWaitMs));
    EXPECT_TRUE(playing());
    // The restarted clip shows: no further restart.
    clock.advance(OnboardingVideoView::kLocalFrameWait * 3);
    EXPECT_EQ(view->restarts(), 1);
    const QImage shown = view->grab().toImage();
    EXPECT_GT(qGray(shown.pixel(shown.width() / 2, shown.height() / 4)), 128);
    QDir().mkpath(QStringLiteral(KADENZO_SCREENSHOT_DIR));
    shown.save(QStringLiteral(KADENZO_SCREENSHOT_DIR "/onboarding_video_restarted.png"));
}

// A start whose picture stops at its first frame (the still picture a back
// end shows before playing, when its video surface then fails to start) is
// restarted like one that shows nothing.
TEST_F(OnboardingVideoViewTest, AStartWhosePictureStopsAtItsFirstFrameIsRestarted)
{
    OnboardingVideoView* shown = view.get();
    int passed = 0;
    view->setFrameFilter(
        [this, shown, &passed](const QVideoFrame&)
        {
            if (shown->restarts() >= 1 || passed == 0)
            {
                ++passed;
                return true;
            }
            ++withheld;
            return false;
        });
    view->open(clip());
    ASSERT_TRUE(QTest::qWaitFor([this] { return withheld > 3; }, kWaitMs));
    EXPECT_EQ(view->framesShown(), 1);
    clock.advance(OnboardingVideoView::kLocalFrameWait);
    EXPECT_EQ(view->restarts(), 1);
    ASSERT_TRUE(QTest::qWaitFor([this] { return view->framesShown() > 3; }, kWaitMs));
    clock.advance(OnboardingVideoView::kLocalFrameWait * 3);
    EXPECT_EQ(view->restarts(), 1);
}

// Each frame starts the wait for the next anew, so a back end that is only
// slow (a busy machine) is left to come; a start that stalls after the clip
// has shown is restarted past the limit of a clip that never showed, each
// time after twice the wait, up to the longest.
TEST_F(OnboardingVideoViewTest, ASlowStartIsWaitedForAndAStillPictureIsNeverLeftAsItIs)
{
    using std::chrono::milliseconds;
    const milliseconds wait = OnboardingVideoView::kLocalFrameWait;
    const milliseconds longest = OnboardingVideoView::kLongestFrameWait;
    const milliseconds nearly = wait - milliseconds(100);
    const milliseconds ms(1);
    // The clock moves on, the restarts are counted, then frames come.
    struct Step
    {
        milliseconds advance;
        int restarts;
        int frames;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"each frame within the wait of the one before", {{nearly, 0, 1}, {nearly, 0, 1}, {wait * 16, 0, 0}}},
        {"the first picture after the wait, then slowly",
         {{wait, 1, 0}, {nearly, 1, 1}, {nearly, 1, 1}, {wait * 16, 1, 0}}},
        {"a first picture on each start, the second later than the wait",
         {{{}, 0, 1}, {wait, 1, 1}, {wait * 2 - ms, 1, 1}, {wait * 16, 1, 0}}},
        {"a first picture on each start, never a second",
         {{{}, 0, 1},
          {wait, 1, 1},
          {wait * 2 - ms, 1, 0},
          {ms, 2, 1},
          {wait * 4, 3, 1},
          {wait * 8, 4, 1},
          {wait * 16 - ms, 4, 0},
          {ms, 5, 1},
          {longest - ms, 5, 0},
          {ms, 6, 1}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        renew();
        ASSERT_TRUE(openGated());
        int step = 0;
        for (const Step& s : c.steps)
        {
            clock.advance(s.advance);
            EXPECT_EQ(view->restarts(), s.restarts) << "step " << step;
            ASSERT_TRUE(playing()) << "step " << step;
            ASSERT_TRUE(letThrough(s.frames)) << "step " << step;
            ++step;
        }
    }
}

// Where the clip's shape and the area's differ by less than a pixel, no
// dark line of the black beneath shows down its edges.
TEST_F(OnboardingVideoViewTest, NoDarkLineShowsAlongTheEdgesOfAClipThatAlmostFits)
{
    const struct
    {
        OnboardingVideoView::Fit fit;
        QSize size;
    } cases[] = {{OnboardingVideoView::Fit::contain, {481, 291}},
                 {OnboardingVideoView::Fit::contain, {480, 292}},
                 {OnboardingVideoView::Fit::cover, {481, 291}},
                 {OnboardingVideoView::Fit::cover, {480, 291}}};
    for (const auto& row : cases)
    {
        view = std::make_unique<OnboardingVideoView>(row.fit, clock);
        view->resize(row.size);
        open(0);
        ASSERT_TRUE(QTest::qWaitFor([this] { return view->framesShown() > 1; }, kWaitMs));
        for (const qreal ratio : {1.0, 2.0})
        {
            QImage shown(view->size() * ratio, QImage::Format_ARGB32_Premultiplied);
            shown.setDevicePixelRatio(ratio);
            shown.fill(Qt::red);
            view->render(&shown);
            const int middle = shown.height() / 2;
            const int centre = shown.width() / 2;
            // The clip's backdrop is a light grey all round its edges.
            for (const QPoint& point : {QPoint(0, middle), QPoint(shown.width() - 1, middle),
                                        QPoint(centre, 0), QPoint(centre, shown.height() - 1)})
            {
                EXPECT_GT(qGray(shown.pixel(point)), 200)
                    << row.size.width() << "x" << row.size.height() << " at " << ratio << ": " << point.x()
                    << "," << point.y();
            }
        }
    }
}

TEST_F(OnboardingVideoViewTest, AShowingOrPausedClipIsLeftAsItIs)
{
    struct Case
    {
        const char* name;
        int showFromRestarts;
        bool pause;
    };
    const Case cases[] = {
        {"frames from the first start", 0, false},
        {"paused before a picture came", kNever, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        renew();
        open(c.showFromRestarts);
        // The clip moves (or would, but for the filter).
        ASSERT_TRUE(QTest::qWaitFor([this] { return view->framesShown() + withheld > 1; }, kWaitMs));
        if (c.pause)
        {
            view->togglePause();
            ASSERT_TRUE(view->paused());
        }
        clock.advance(OnboardingVideoView::kLocalFrameWait * 3);
        EXPECT_EQ(view->restarts(), 0);
        EXPECT_EQ(playing(), !c.pause);
    }
}

TEST_F(OnboardingVideoViewTest, RestartsEndAtTheLimitWithOneWarning)
{
    LogCapture log("kadenzo.video");
    open(kNever);
    ASSERT_TRUE(QTest::qWaitFor([this] { return withheld > 0; }, kWaitMs));
    for (int wait = 0; wait < OnboardingVideoView::kMaxRestarts + 3; ++wait)
    {
        ASSERT_TRUE(playing());
        clock.advance(OnboardingVideoView::kLocalFrameWait);
    }
    EXPECT_EQ(view->restarts(), OnboardingVideoView::kMaxRestarts);
    EXPECT_EQ(view->framesShown(), 0);
    EXPECT_EQ(log.warnings().size(), 1) << log.warnings().join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace kadenzo::test
