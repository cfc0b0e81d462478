// The course rewards: the drum head with its tension rods (timed on a manual
// clock), its layers, the drum keys and their panel, the reward screen and the
// achievement tutorial card; the drawn assets. Each screen saves what it
// shows under build/screenshots/.
#include "models/state/animated_image_model.h"
#include "models/state/course_model.h"
#include "screens/courses/achievement_tutorial_dialog.h"
#include "screens/courses/earned_achievement_screen.h"
#include "support/manual_clock.h"
#include "support/manual_frame_ticker.h"
#include "support/wait.h"
#include "utils/context/app_context.h"
#include "utils/images/drum_head_layers.h"
#include "utils/images/pixel_bounds.h"
#include "utils/painters/animation_image_painter.h"
#include "utils/styles/localization_extension.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/courses/chapter_item_widget.h"
#include "widgets/courses/drum_head_widget.h"
#include "widgets/courses/drum_key_bottom_widget.h"
#include "widgets/courses/drum_keys_widget.h"
#include "widgets/navigation/navigator.h"
#include "widgets/page/styled_label.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "app_localizations.h"

namespace kadenzo::test
{
namespace
{

// Ends in a slash, so a density folder and a file name can be appended directly.
const QString kCourses = QStringLiteral(KADENZO_TEST_ASSET_DIR "/assets/images/courses/");

// The widget needs its size before the call: the image is made from it, and an empty one cannot be
// saved. This is why heads that are not shown in a window are first resized to their hint.
void saveRewardShot(QWidget& widget, const QString& name)
{
    QDir().mkpath(QStringLiteral(KADENZO_SCREENSHOT_DIR));
    QImage image(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(QColor(0xEF, 0xEF, 0xEF));
    widget.render(&image);
    EXPECT_TRUE(image.save(QStringLiteral(KADENZO_SCREENSHOT_DIR "/") + name + QStringLiteral(".png")));
}

// The decoded reward animations, loaded once for all tests.
AnimatedImageModel& animations()
{
    // The local static is filled by the first call and never deleted, so the reference holds until
    // the process ends. If loading runs past 20 s, the test that called first fails and later ones
    // get the same unfinished model.
    static AnimatedImageModel* model = []
    {
        auto* loaded = new AnimatedImageModel();
        QFuture<void> done = loaded->loadAnimatedModels(QStringLiteral(KADENZO_TEST_ASSET_DIR));
        EXPECT_TRUE(QTest::qWaitFor([&done] { return done.isFinished(); }, 20000));
        return loaded;
    }();
    return *model;
}

// The test's asset folder without the drum heads' mask (the rest linked),
// set as the app's while it lives.
class AssetsWithoutMask
{
public:
    // The previous path is kept before the body replaces it, so the destructor can put it back.
    AssetsWithoutMask() : m_previous(appContext().assetsPath)
    {
        const QDir courses(QStringLiteral(KADENZO_TEST_ASSET_DIR "/assets/images/courses"));
        QDirIterator files(courses.path(), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext())
        {
            const QString file = files.next();
            // The walk includes the density folders, so the mask is left out at every density, not
            // just at the base one.
            if (QFileInfo(file).fileName() == QStringLiteral("drum-head-mask.png"))
            {
                continue;
            }
            // Keeping the path relative to the courses folder preserves the density folders, which
            // a flat copy would merge into one.
            const QString link = m_folder.path() + "/assets/images/courses/" + courses.relativeFilePath(file);
            QDir().mkpath(QFileInfo(link).path());
            EXPECT_TRUE(QFile::link(file, link)) << link.toStdString();
        }
        appContext().assetsPath = m_folder.path();
    }
    // The path is restored before the members are destroyed, so the app's path does not point at
    // the temporary folder while that is being removed.
    ~AssetsWithoutMask() { appContext().assetsPath = m_previous; }

private:
    QTemporaryDir m_folder;
    QString m_previous;
};

// The drum heads' mask for a density, as the tab shell loads it at start.
void loadMask(double ratio)
{
    // The load ends on a future, so the event loop is kept turning while waiting. An ASSERT here
    // leaves just this function: the caller carries on after a failed load.
    QFuture<QImage> done = DrumHeadWidget::loadMask(ratio);
    ASSERT_TRUE(QTest::qWaitFor([&done] { return done.isFinished(); }, 5000));
    ASSERT_FALSE(DrumHeadWidget::keptMask(ratio).isNull());
}

class RewardsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Called for its effect: the first test pays for the decoding, later ones find the model
        // ready. Loading it and the masks up front keeps real waiting out of the tests that count
        // milliseconds.
        animations();
        // The offscreen display's density and the heads' stand-in one.
        loadMask(1.0);
        loadMask(2.0);
    }

    // The ticker is built on the clock, so the clock comes first. Widgets are given both, and the
    // tests here move time through the ticker.
    ManualClock m_clock;
    ManualFrameTicker m_ticker{m_clock};
};

// A drum head on a display of a ratio the test sets.
class RatioDrumHead : public DrumHeadWidget
{
public:
    using DrumHeadWidget::DrumHeadWidget;
    // Open to the tests, so one can change it between two renders as if the head had moved to
    // another display.
    double ratio = 2.0;

protected:
    double displayRatio() const override { return ratio; }
};

// New rods come on top of the earned ones. With 3 and 2, rods 0 to 2 stand, 3 and 4 play and 5 to
// 7 stay empty, so the sum should not pass 8.
DrumHeadConfig headConfig(int earned, int fresh)
{
    DrumHeadConfig config;
    config.earnedTensionRods = earned;
    config.newTensionRods = fresh;
    return config;
}

TEST_F(RewardsTest, NewRodsStartAfterTheirOwnDelaysAndARebuildRestartsNothing)
{
    DrumHeadWidget head(headConfig(3, 2), nullptr, &m_clock, &m_ticker, &animations());
    // A rod earned before rests at 34, the last of its 35 frames, and does not play. A rod not
    // earned stays at 0.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(head.rodValue(i), 34.0) << i;
        EXPECT_FALSE(head.isRodAnimated(i)) << i;
    }
    for (int i = 5; i < 8; ++i)
    {
        EXPECT_EQ(head.rodValue(i), 0.0) << i;
        EXPECT_FALSE(head.isRodAnimated(i)) << i;
    }
    EXPECT_TRUE(head.isRodAnimated(3));
    EXPECT_TRUE(head.isRodAnimated(4));
    EXPECT_DOUBLE_EQ(head.fillValue(), 3.0);

    // Rod 3 has a delay of 390 ms and rod 4 one of 480 ms, both counted from the building of the
    // head. Each is checked one millisecond before and at its time.
    m_ticker.advance(389);
    EXPECT_FALSE(head.rodStarted(3));
    m_ticker.advance(1);
    EXPECT_TRUE(head.rodStarted(3));
    EXPECT_FALSE(head.rodStarted(4));
    m_ticker.advance(10); // 400 ms: the same configuration again
    const double before = head.rodValue(3);
    // Had the same configuration restarted the delays at 400 ms, rod 4 would start at 880. It must
    // start at 480, and rod 3, already running, must not fall back.
    head.setConfig(headConfig(3, 2));
    EXPECT_GE(head.rodValue(3), before);
    m_ticker.advance(79);
    EXPECT_FALSE(head.rodStarted(4));
    m_ticker.advance(1);
    EXPECT_TRUE(head.rodStarted(4)); // 480 ms, not 880
    // Each run ends on the first frame 500 ms after its start.
    m_ticker.advance(426); // 906 ms
    // 906 is 390 + 500 with 16 ms left for the closing frame, and 996 is 480 + 500 + 16 likewise.
    // The run ends on 33, one short of the 34 that an earned rod rests on.
    EXPECT_DOUBLE_EQ(head.rodValue(3), 33.0);
    m_ticker.advance(90); // 996 ms
    EXPECT_DOUBLE_EQ(head.rodValue(4), 33.0);
    const FrameList frames = animations().courseRodAnimation(4);
    EXPECT_EQ(AnimationImagePainter(head.rodValue(4), frames, 161, 113, 35).frameIndex(), 33);
    for (int i = 5; i < 8; ++i)
    {
        EXPECT_FALSE(head.rodStarted(i)) << i;
    }

    // The fill runs from 3/8 to 5/8 in 2 s, ahead of a straight line.
    m_ticker.advance(4); // 1000 ms
    // A straight line would stand at 4.0 after half of the 2 s, so a value between 4 and 5 shows
    // that the fill is eased and not yet done. At 2016 ms it has reached 3 + 2.
    EXPECT_GT(head.fillValue(), 4.0);
    EXPECT_LT(head.fillValue(), 5.0);
    m_ticker.advance(1016);
    EXPECT_DOUBLE_EQ(head.fillValue(), 5.0);
}

TEST_F(RewardsTest, ARebuildWithOtherEarnedRodsJumpsAndTheLogoHeadIsWholeAtOnce)
{
    DrumHeadWidget head(headConfig(3, 2), nullptr, &m_clock, &m_ticker, &animations());
    m_ticker.advance(100);
    // After 100 ms the fill would still be on its way from 3. A changed earned count drops that
    // run and shows earned plus new at once: 5 + 1, then 6 + 1.
    head.setConfig(headConfig(5, 1));
    EXPECT_DOUBLE_EQ(head.fillValue(), 6.0);
    head.setConfig(headConfig(6, 1)); // still not the first count: at once again
    EXPECT_DOUBLE_EQ(head.fillValue(), 7.0);

    DrumHeadConfig logo = headConfig(0, 8);
    logo.showLogo = true;
    DrumHeadWidget logoHead(logo, nullptr, &m_clock, &m_ticker, &animations());
    // The logo head's fill is complete from the start although none of its rods has begun. Only
    // the rods play.
    EXPECT_DOUBLE_EQ(logoHead.fillValue(), 8.0);
    // The delays count from the building of the head, not from the rod before. The loop therefore
    // advances by differences: for rod 1 it adds 210 - 1 - 30 = 179 ms, finds it still waiting,
    // and adds the last one.
    const int delays[8] = {30, 210, 300, 390, 480, 540, 600, 690};
    int elapsed = 0;
    for (int i = 0; i < 8; ++i)
    {
        m_ticker.advance(delays[i] - 1 - elapsed);
        EXPECT_FALSE(logoHead.rodStarted(i)) << i;
        m_ticker.advance(1);
        EXPECT_TRUE(logoHead.rodStarted(i)) << i;
        elapsed = delays[i];
    }
}

TEST(DrumHeadLayers, SwellsAndColourRows)
{
    // The swell rises in a straight line to 1.25 at half the unlock and falls back the same way,
    // so 0.25 and 0.75 both give 1.125. Without a progress the head keeps its size.
    const struct
    {
        std::optional<double> p;
        double swell;
    } swells[] = {{std::nullopt, 1.0}, {0.0, 1.0}, {0.25, 1.125}, {0.5, 1.25}, {0.75, 1.125}, {1.0, 1.0}};
    for (const auto& row : swells)
    {
        EXPECT_DOUBLE_EQ(DrumHeadLayers::swell(row.p), row.swell) << row.p.value_or(-1);
    }
    // An open head uses the three weights as they are. A locked one starts at 0.1 for every
    // channel and moves towards them by 0.8 of the distance: at the end, red is 0.1 + 0.8 × 0.1126
    // = 0.19008, still below the open 0.2126.
    const struct
    {
        bool locked;
        double q;
        DrumHeadLayers::ColourRow row;
    } rows[] = {{false, 0.0, {0.2126, 0.6152, 0.0722}},
                {true, 0.0, {0.1, 0.1, 0.1}},
                {true, 1.0, {0.1126 * 0.8 + 0.1, 0.5152 * 0.8 + 0.1, -0.0278 * 0.8 + 0.1}}};
    for (const auto& row : rows)
    {
        const DrumHeadLayers::ColourRow got = DrumHeadLayers::colourRow(row.locked, row.q);
        EXPECT_DOUBLE_EQ(got.red, row.row.red);
        EXPECT_DOUBLE_EQ(got.green, row.row.green);
        EXPECT_DOUBLE_EQ(got.blue, row.row.blue);
    }
    // A pure green pixel turns the grey of its green weight; alpha stays.
    QImage green(1, 1, QImage::Format_ARGB32);
    green.setPixel(0, 0, qRgba(0, 200, 0, 255));
    const QRgb grey = DrumHeadLayers::greyed(green, DrumHeadLayers::colourRow(false, 0)).pixel(0, 0);
    EXPECT_EQ(qRed(grey), 123); // 200 × 0.6152
    EXPECT_EQ(qAlpha(grey), 255);
}

// An unlocking head is not greyed anew each frame: its base is the mix of
// the dark and the bright ends, which must match greying at that progress,
// translucent edge pixels included.
TEST(DrumHeadLayers, GreyingPartWayThroughTheUnlockIsTheMixOfItsEnds)
{
    QImage head(4, 1, QImage::Format_ARGB32);
    head.setPixel(0, 0, qRgba(200, 120, 40, 255));
    head.setPixel(1, 0, qRgba(255, 255, 255, 255));
    head.setPixel(2, 0, qRgba(30, 220, 90, 96)); // a soft edge
    head.setPixel(3, 0, qRgba(0, 0, 0, 0));
    const QImage dark = DrumHeadLayers::greyed(head, DrumHeadLayers::colourRow(true, 0.0));
    const QImage bright = DrumHeadLayers::greyed(head, DrumHeadLayers::colourRow(true, 1.0));
    // Greying rounds once, while the mix works on two ends that were already rounded. Hence the
    // colours may differ by 1, but the alpha has to match exactly.
    for (const double q : {0.0, 0.2, 0.5, 0.8, 1.0})
    {
        const QImage greyed = DrumHeadLayers::greyed(head, DrumHeadLayers::colourRow(true, q));
        const QImage mixed = DrumHeadLayers::mixed(dark, bright, q);
        for (int x = 0; x < head.width(); ++x)
        {
            const QRgb want = greyed.pixel(x, 0);
            const QRgb got = mixed.pixel(x, 0);
            EXPECT_EQ(qAlpha(got), qAlpha(want)) << "q " << q << " x " << x;
            EXPECT_NEAR(qRed(got), qRed(want), 1) << "q " << q << " x " << x;
            EXPECT_NEAR(qBlue(got), qBlue(want), 1) << "q " << q << " x " << x;
        }
    }
}

// The bounds a mask's pass and an animation's kept part are cut to: the
// pixels with any of the bits asked for, whichever row holds the leftmost
// and the rightmost. A colour without alpha counts only for all bits.
TEST(PixelBounds, HoldEveryPixelWithTheBitsAskedFor)
{
    struct Pixel
    {
        int x;
        int y;
        QRgb value;
    };
    // Each case is asked twice, once for the alpha bits and once for all bits. The two answers
    // differ in the last two cases, where a pixel has colour but no alpha.
    const struct
    {
        const char* name;
        QSize size;
        std::vector<Pixel> pixels;
        QRect alphaBounds;
        QRect allBounds;
    } cases[] = {
        {"no image", QSize(), {}, QRect(), QRect()},
        {"transparent", QSize(6, 5), {}, QRect(), QRect()},
        {"one pixel", QSize(6, 5), {{3, 2, qRgba(0, 0, 0, 1)}}, QRect(3, 2, 1, 1), QRect(3, 2, 1, 1)},
        {"the corners",
         QSize(6, 5),
         {{0, 0, 0xFF000000u}, {5, 4, 0xFF000000u}},
         QRect(0, 0, 6, 5),
         QRect(0, 0, 6, 5)},
        {"ends in other rows",
         QSize(6, 5),
         {{4, 1, 0x80000000u}, {1, 3, 0x80000000u}, {2, 3, 0x80000000u}},
         QRect(QPoint(1, 1), QPoint(4, 3)),
         QRect(QPoint(1, 1), QPoint(4, 3))},
        {"colour without alpha",
         QSize(6, 5),
         {{1, 0, qRgba(255, 0, 0, 0)}, {4, 3, qRgba(0, 0, 0, 255)}},
         QRect(4, 3, 1, 1),
         QRect(QPoint(1, 0), QPoint(4, 3))},
        {"only colour without alpha", QSize(6, 5), {{2, 2, qRgba(0, 9, 0, 0)}}, QRect(), QRect(2, 2, 1, 1)},
    };
    for (const auto& c : cases)
    {
        QImage image;
        // A default QSize is invalid, so the first case keeps a null image and checks that it
        // gives an empty rectangle.
        if (c.size.isValid())
        {
            image = QImage(c.size, QImage::Format_ARGB32);
            // The memory of a new image is undefined; without clearing it, stray bits would widen
            // the bounds.
            image.fill(0u);
        }
        for (const Pixel& pixel : c.pixels)
        {
            image.setPixel(pixel.x, pixel.y, pixel.value);
        }
        // In ARGB32 the top byte of a pixel is its alpha, so this value asks for pixels that are
        // not fully transparent.
        EXPECT_EQ(pixelBounds(image, 0xFF000000u), c.alphaBounds) << c.name;
        EXPECT_EQ(pixelBounds(image, 0xFFFFFFFFu), c.allBounds) << c.name;
    }
}

TEST(DrumHeadLayers, ModulatesEveryChannelWithTheMaskAtTheCorner)
{
    // Content 4 × 4 (a 2 × 2 box at r = 2), mask 2 × 2: its pixel (0, 0) lies
    // on the content's, and its right and bottom edges repeat outwards.
    QImage content(4, 4, QImage::Format_ARGB32_Premultiplied);
    content.fill(qPremultiply(qRgba(200, 100, 50, 200)));
    // The mask is half as wide and high as the content. Content pixel (3, 0) thus reads mask pixel
    // (1, 0), (0, 3) reads (0, 1), and (3, 3) reads (1, 1).
    QImage mask(2, 2, QImage::Format_ARGB32_Premultiplied);
    mask.setPixel(0, 0, qRgba(255, 255, 255, 255));
    mask.setPixel(1, 0, qRgba(0, 0, 0, 0));
    mask.setPixel(0, 1, qRgba(64, 64, 64, 128)); // premultiplied half white
    mask.setPixel(1, 1, qRgba(128, 128, 128, 128));
    const QImage out = DrumHeadLayers::modulated(content, mask);
    const QRgb base = qPremultiply(qRgba(200, 100, 50, 200));
    EXPECT_EQ(out.pixel(0, 0), QImage(content).pixel(0, 0));
    EXPECT_EQ(qAlpha(out.pixel(1, 0)), 0);
    EXPECT_EQ(qAlpha(out.pixel(3, 0)), 0); // the clamped edge
    const QRgb half = out.pixel(0, 1);
    // Rounds to the nearest value: an alpha of 200 under a mask of 128 gives (25600 + 127) / 255 =
    // 100. Red is scaled by the mask's red of 64 and not by its alpha, since each channel has its
    // own factor.
    const auto scaled = [](int value, int by) { return (value * by + 127) / 255; };
    EXPECT_EQ(qAlpha(half), scaled(qAlpha(base), 128));
    EXPECT_EQ(qRed(half), scaled(qRed(base), 64));
    EXPECT_EQ(qAlpha(out.pixel(0, 3)), scaled(qAlpha(base), 128)); // bottom edge repeated
    EXPECT_EQ(qAlpha(out.pixel(3, 3)), scaled(qAlpha(base), 128));
}

// A plain face is modulated without an image of its colour: pixel for pixel
// what modulating a filled image gives, clamped edges and the transparent
// rest included.
TEST(DrumHeadLayers, APlainFaceIsModulatedAsAFilledImageIs)
{
    // The top row and left column stay transparent and the other four pixels differ. With content
    // of 5 × 6, columns 3 and 4 repeat mask column 2, and rows 3 to 5 repeat row 2.
    QImage mask(3, 3, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    mask.setPixel(1, 1, qRgba(255, 255, 255, 255));
    mask.setPixel(2, 1, qRgba(64, 64, 64, 128));
    mask.setPixel(1, 2, qRgba(10, 20, 30, 40));
    mask.setPixel(2, 2, qRgba(200, 150, 100, 250));
    // The colours are handed over premultiplied, as the filled image's format stores them. The
    // opaque grey is the same either way; the translucent one has to be converted.
    for (const QRgb colour : {qRgba(0x75, 0x75, 0x75, 255), qPremultiply(qRgba(200, 100, 50, 200))})
    {
        QImage filled(5, 6, QImage::Format_ARGB32_Premultiplied);
        filled.fill(colour);
        const QImage want = DrumHeadLayers::modulated(filled, mask);
        const QImage got = DrumHeadLayers::modulated(colour, filled.size(), mask);
        ASSERT_EQ(got.size(), want.size());
        for (int y = 0; y < want.height(); ++y)
        {
            for (int x = 0; x < want.width(); ++x)
            {
                EXPECT_EQ(got.pixel(x, y), want.pixel(x, y))
                    << "colour " << colour << " at " << x << ", " << y;
            }
        }
    }
}

TEST_F(RewardsTest, TheMaskedLayerIsBuiltInDevicePixelsWithTheMaskAtItsCorner)
{
    RatioDrumHead head(headConfig(8, 0), nullptr, &m_clock, &m_ticker, &animations());
    head.resize(head.sizeHint());
    QImage canvas(head.size() * 2, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(2);
    canvas.fill(Qt::transparent);
    // The head has to paint once before its layer is read. 750 × 864 is the 375 × 432 box at ratio
    // 2.
    head.render(&canvas);
    const QImage layer = head.maskedLayer();
    ASSERT_EQ(layer.size(), QSize(750, 864));
    // The mask lies at the layer's corner in the same device pixels, so one point can be looked up
    // in both images.
    const QImage mask = DrumHeadWidget::keptMask(2.0).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The label's centre shows the open face; outside the mask nothing.
    const QPoint centre(375, 250);
    EXPECT_EQ(QColor::fromRgba(layer.pixel(centre)), QColor(0xC9, 0xC9, 0xC9));
    EXPECT_EQ(qAlpha(layer.pixel(0, 0)), 0);
    // The centre, a point 181 pixels above it and one 180 to the right. The face is opaque there,
    // so the layer's alpha must equal the mask's.
    for (const QPoint& at : {centre, QPoint(375, 250 - 181), QPoint(375 + 180, 250)})
    {
        EXPECT_EQ(qAlpha(layer.pixel(at)), qAlpha(mask.pixel(at))) << at.x() << "," << at.y();
    }
    saveRewardShot(head, QStringLiteral("drum_head_earned_rods"));
}

TEST_F(RewardsTest, LockedAndUnlockingHeads)
{
    DrumHeadConfig locked = headConfig(0, 0);
    locked.width = 168;
    locked.height = 107;
    locked.locked = true;
    DrumHeadWidget head(locked, nullptr, &m_clock, &m_ticker, &animations());
    EXPECT_EQ(head.faceColour(), QColor(0x75, 0x75, 0x75));
    EXPECT_TRUE(head.showsLock());
    EXPECT_DOUBLE_EQ(head.lockOpacity(), 1.0);
    EXPECT_FALSE(head.showsMusicNote());
    head.resize(head.sizeHint());
    saveRewardShot(head, QStringLiteral("drum_head_locked"));

    // The width of what a head draws solidly at ratio 2, in device pixels.
    const auto drawnWidth = [](DrumHeadWidget& widget)
    {
        QImage image(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::transparent);
        widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        int left = image.width();
        int right = -1;
        for (int y = 0; y < image.height(); ++y)
        {
            for (int x = 0; x < image.width(); ++x)
            {
                if (qAlpha(image.pixel(x, y)) > 200)
                {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        return right - left + 1;
    };
    // Measures the swell on real pixels: the same head is drawn at progress 0 and at 0.5, where it
    // is at its largest. Two device pixels are allowed for rounding at the edges.
    DrumHeadConfig unlocking = locked;
    unlocking.unlockProgress = 0.0;
    RatioDrumHead swelling(unlocking, nullptr, &m_clock, &m_ticker, &animations());
    swelling.resize(swelling.sizeHint());
    const int rest = drawnWidth(swelling);
    unlocking.unlockProgress = 0.5;
    swelling.setConfig(unlocking);
    EXPECT_NEAR(drawnWidth(swelling), rest * 1.25, 2.0) << "at rest " << rest;

    head.setConfig(unlocking);
    head.resize(head.sizeHint());
    // The base scale is 168 / 375 = 0.448, and the swell of 1.25 at half way makes it 0.56. At
    // that point the lock has half faded out, and the face and the note stand at half strength.
    EXPECT_DOUBLE_EQ(head.scale(), 168.0 / 375.0 * 1.25);
    EXPECT_DOUBLE_EQ(head.lockOpacity(), 0.5);
    EXPECT_DOUBLE_EQ(head.faceOpacity(), 0.5);
    EXPECT_TRUE(head.showsMusicNote());
    EXPECT_DOUBLE_EQ(head.centreMarkOpacity(), 0.5);
    saveRewardShot(head, QStringLiteral("drum_head_half_unlocked"));
}

TEST_F(RewardsTest, WithoutTheMaskOnlyTheLogoHeadShows)
{
    // SetUp has already loaded masks from the full folder, so this passes only if a kept mask is
    // not used once the asset path has changed. The object must live until the heads have been
    // rendered.
    const AssetsWithoutMask assets;
    DrumHeadWidget plain(headConfig(4, 0), nullptr, &m_clock, &m_ticker, &animations());
    DrumHeadConfig logo = headConfig(0, 8);
    logo.showLogo = true;
    DrumHeadWidget logoHead(logo, nullptr, &m_clock, &m_ticker, &animations());
    for (DrumHeadWidget* head : {&plain, &logoHead})
    {
        head->resize(head->sizeHint());
        QImage canvas(head->size(), QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        head->render(&canvas, QPoint(), QRegion(), QWidget::DrawChildren);
        bool drawn = false;
        // Stops at the first pixel that is not fully transparent; one is enough to say that the
        // head has drawn something.
        for (int y = 0; y < canvas.height() && !drawn; ++y)
        {
            for (int x = 0; x < canvas.width() && !drawn; ++x)
            {
                drawn = qAlpha(canvas.pixel(x, y)) != 0;
            }
        }
        EXPECT_EQ(drawn, head == &logoHead);
    }
    // The logo head gets by without the masked layer, which is why it still shows when the mask
    // cannot be found.
    EXPECT_TRUE(logoHead.maskedLayer().isNull());
}

TEST_F(RewardsTest, AChangeOfBucketBuildsTheLayerOnThatBucketsMask)
{
    RatioDrumHead head(headConfig(2, 0), nullptr, &m_clock, &m_ticker, &animations());
    head.resize(head.sizeHint());
    QImage canvas(head.size(), QImage::Format_ARGB32_Premultiplied);
    head.render(&canvas);
    // The canvas has a ratio of 1, so the layer's size follows the head's display ratio and not
    // the image painted on.
    EXPECT_EQ(head.maskedLayer().size(), QSize(750, 864));
    // SetUp has not loaded a mask for ratio 3, so rendering has to bring it in. The second render
    // comes before any waiting and must cope with a mask that may still be loading.
    head.ratio = 3.0;
    head.render(&canvas);
    head.render(&canvas);
    ASSERT_TRUE(QTest::qWaitFor([] { return !DrumHeadWidget::keptMask(3.0).isNull(); }, 5000));
    EXPECT_EQ(DrumHeadWidget::keptMask(3.0).size(), QSize(1125, 1296));
    // The layer is built for the new ratio when the head paints with the mask at hand: 375 × 3 by
    // 432 × 3.
    head.render(&canvas);
    EXPECT_EQ(head.maskedLayer().size(), QSize(1125, 1296));
}

// New keys follow the earned ones, as with the rods: 1 and 1 gives a lit key 0, a playing key 1
// and a silhouette for key 2.
DrumKeysConfig keysConfig(int earned, int fresh, bool light = false)
{
    DrumKeysConfig config;
    config.earnedKeys = earned;
    config.newKeys = fresh;
    config.keyWidth = 96;
    config.keyHeight = 152;
    config.lightSilhouettes = light;
    config.rowWidth = 375;
    return config;
}

TEST_F(RewardsTest, KeysLightUpOrAnimateInOverTheirSilhouettes)
{
    DrumKeysWidget keys(keysConfig(1, 1), nullptr, &m_clock, &m_ticker, &animations());
    EXPECT_TRUE(keys.isLit(0));
    EXPECT_FALSE(keys.isNew(0));
    EXPECT_TRUE(keys.isNew(1));
    EXPECT_FALSE(keys.isLit(2));
    EXPECT_EQ(keys.silhouetteColour(), QColor(0xB8, 0xB8, 0xB8));
    // A new key waits exactly 1000 ms before it plays.
    m_ticker.advance(999);
    EXPECT_FALSE(keys.keyStarted(1));
    m_ticker.advance(1);
    EXPECT_TRUE(keys.keyStarted(1));
    // Set just as the run begins. If the rebuild restarted the delay, key 1 could not be at 28,
    // the last of its 29 frames, 1016 ms later.
    keys.setConfig(keysConfig(1, 1)); // a rebuild starts nothing again
    m_ticker.advance(1016);
    EXPECT_DOUBLE_EQ(keys.keyValue(1), 28.0);
    EXPECT_FALSE(keys.keyStarted(2));

    // With no key earned the silhouettes are dark unless the light ones are asked for. The row
    // above, with one key earned, had the light colour without asking.
    const struct
    {
        int earned;
        bool light;
        QColor silhouette;
    } silhouettes[] = {{0, false, QColor(0x46, 0x46, 0x46)}, {0, true, QColor(0xB8, 0xB8, 0xB8)}};
    for (const auto& row : silhouettes)
    {
        DrumKeysWidget other(keysConfig(row.earned, 1, row.light), nullptr, &m_clock, &m_ticker,
                             &animations());
        EXPECT_EQ(other.silhouetteColour(), row.silhouette);
    }
}

// The reward animations are not decoded ahead of need: a head with new rods
// or a row with a new key has them decoded when it is built.
TEST_F(RewardsTest, AHeadOrKeysThatWillPlayHaveTheAnimationsDecoded)
{
    const struct
    {
        const char* name;
        std::function<std::unique_ptr<QWidget>(AnimatedImageModel&)> make;
    } rows[] = {
        {"head with a new rod",
         [this](AnimatedImageModel& model) {
             return std::make_unique<DrumHeadWidget>(headConfig(3, 1), nullptr, &m_clock, &m_ticker, &model);
         }},
        {"keys with a new key",
         [this](AnimatedImageModel& model) {
             return std::make_unique<DrumKeysWidget>(keysConfig(1, 1), nullptr, &m_clock, &m_ticker, &model);
         }},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A fresh model for each row, as the shared one is already decoded and would hide a widget
        // that does not ask for the animations.
        AnimatedImageModel model;
        const std::unique_ptr<QWidget> widget = row.make(model);
        // Either widget must bring in the whole set: the head is waited on for the keys'
        // animations too. The rods are checked without another wait, so they have to be in place
        // by the time the keys are.
        ASSERT_TRUE(QTest::qWaitFor([&] { return model.drumKeyAnimations().size() == 3; }, 20000));
        ASSERT_EQ(model.courseRodAnimations().size(), 8);
        EXPECT_EQ(model.courseRodAnimation(3).canvasSize(), animations().courseRodAnimation(3).canvasSize());
    }
}

class KeyPanelTest : public RewardsTest
{
protected:
    // Publishes course 7 anew with another key count. A panel that already exists is expected to
    // follow the model without being rebuilt.
    void setKeys(int keys)
    {
        Course course;
        course.id = 7;
        course.earnedDrumKeys = keys;
        m_model.updateCourses({course});
    }
    // Chapters make their course the open one, so courseId has to match the id used in setKeys.
    // Without this call the panel finds no open course.
    void openCourse()
    {
        Chapter chapter;
        chapter.id = 1;
        chapter.courseId = 7;
        m_model.updateChapters({chapter});
    }

    CourseModel m_model;
};

TEST_F(KeyPanelTest, ThePanelKeepsItsFirstCountAndAnimatesKeysEarnedSince)
{
    setKeys(1);
    openCourse();
    // The panel remembers the count it was built with, here 1. Keys beyond it are treated as new;
    // those within it just stand lit.
    DrumKeyBottomWidget panel(&m_model, nullptr, &m_clock, &m_ticker, &animations());
    panel.resize(343, panel.heightForWidth(343));
    EXPECT_EQ(panel.titleLabel()->text(), QStringLiteral("Course Completed!"));
    EXPECT_EQ(panel.borderColour(), QColor(0xC8, 0xA9, 0x00));
    EXPECT_TRUE(panel.bodyLabel()->text().startsWith(QStringLiteral("You've earned 1 drum key. Perform")));
    saveRewardShot(panel, QStringLiteral("drum_key_panel_1"));

    setKeys(2);
    EXPECT_EQ(panel.firstKeys(), 1);
    EXPECT_TRUE(panel.bodyLabel()->text().startsWith(QStringLiteral("You've earned 2 drum keys. Perform")));
    EXPECT_TRUE(panel.keysWidget()->isNew(1));
    // Key 1 starts after its delay of 1000 ms. Key 0 was there when the panel was built and must
    // not play along.
    m_ticker.advance(1000);
    EXPECT_TRUE(panel.keysWidget()->keyStarted(1));
    EXPECT_FALSE(panel.keysWidget()->keyStarted(0));

    setKeys(3);
    m_ticker.advance(2000);
    EXPECT_EQ(panel.bodyLabel()->text(),
              QStringLiteral("Great job! You've earned all drum keys available in this course."));
    // The text has changed since the last size was set, so the height for the same width is asked
    // again.
    panel.resize(343, panel.heightForWidth(343));
    saveRewardShot(panel, QStringLiteral("drum_key_panel_3"));
}

TEST_F(KeyPanelTest, WithoutKeysOrAnOpenCourseThePanelIsLocked)
{
    // The two keys are in the model but belong to no open course, so the panel must show 0 and its
    // lock, not the 2.
    setKeys(2); // no chapters: no open course
    DrumKeyBottomWidget panel(&m_model, nullptr, &m_clock, &m_ticker, &animations());
    panel.resize(343, panel.heightForWidth(343));
    EXPECT_EQ(panel.keys(), 0);
    EXPECT_NE(panel.lockImage(), nullptr);
    EXPECT_EQ(panel.borderColour(), QColor(0x26, 0x26, 0x26));
    EXPECT_EQ(panel.bodyLabel()->text(),
              QStringLiteral("Complete all chapters and collect tension rods to earn drum keys."));
    EXPECT_EQ(panel.keysWidget()->silhouetteColour(), QColor(0x46, 0x46, 0x46));
    saveRewardShot(panel, QStringLiteral("drum_key_panel_0"));
}

TEST(EarnedAchievementText, DescribesEachReward)
{
    QLabel context;
    const AppLocalizations& texts = localizations(&context);
    Chapter chapter;
    // The order of precedence shows in the rows: a completed level wins even when rods are given,
    // then come rods, then keys, and with none of them the text speaks of the drum head. Counts of
    // 1 and 2 check singular and plural.
    const struct
    {
        std::optional<int> rods;
        std::optional<int> keys;
        std::optional<ChapterLevel> level;
        const char* text;
    } rows[] = {
        {2, std::nullopt, ChapterLevel::basic, "Great job! You have completed the Basic Difficulty Level."},
        {2, std::nullopt, ChapterLevel::moderate,
         "Great job! You have completed the Moderate Difficulty Level."},
        {std::nullopt, std::nullopt, ChapterLevel::challenging,
         "Great job! You have completed the Getting Started Course."},
        {1, std::nullopt, std::nullopt, "You've earned 1 tension rod."},
        {2, std::nullopt, std::nullopt, "You've earned 2 tension rods."},
        {std::nullopt, 1, std::nullopt, "You've earned 1 drum key."},
        {std::nullopt, 2, std::nullopt, "You've earned 2 drum keys."},
        {std::nullopt, std::nullopt, std::nullopt, "You've earned a custom drum head."},
    };
    for (const auto& row : rows)
    {
        EarnedAchievement achievement;
        achievement.chapter = chapter;
        achievement.newTensionRods = row.rods;
        achievement.newDrumKeys = row.keys;
        achievement.completedLevel = row.level;
        EXPECT_EQ(EarnedAchievementScreen::descriptionText(texts, achievement), QString::fromUtf8(row.text));
    }
}

class RewardScreenTest : public RewardsTest
{
protected:
    // Shows the screen as a dialog with a fade of length 0, so it stands as soon as events have
    // run. The barrier does not dismiss it, so a rise in m_closed comes from the screen itself. It
    // may be called again once the last dialog has closed.
    EarnedAchievementScreen* open(const EarnedAchievement& achievement)
    {
        m_navigator.resize(375, 720);
        m_navigator.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_navigator));
        auto* screen = new EarnedAchievementScreen(achievement, nullptr, &m_clock, &m_ticker, &animations());
        DialogOptions options;
        options.barrierDismissible = false;
        m_navigator.showDialog(screen, options, [this] { ++m_closed; }, {TransitionKind::fade, 0, false});
        EXPECT_TRUE(flushEvents());
        return screen;
    }

    Navigator m_navigator{new QLabel(QStringLiteral("Course"))};
    int m_closed = 0;
};

// The two counts add up on the head, so 4 and 4 stand for all eight rods.
Chapter rewardChapter(int basic, int moderate)
{
    Chapter chapter;
    chapter.id = 7;
    chapter.courseId = 3;
    chapter.earnedBasicTensionRods = basic;
    chapter.earnedModerateTensionRods = moderate;
    return chapter;
}

TEST_F(RewardScreenTest, TensionRodRewardPlaysTheNewRodsAndNextCloses)
{
    EarnedAchievement achievement;
    achievement.chapter = rewardChapter(2, 0);
    achievement.chapterIndex = 4;
    achievement.newTensionRods = 2;
    EarnedAchievementScreen* screen = open(achievement);
    EXPECT_EQ(screen->titleLabel()->text(), QStringLiteral("CONGRATULATIONS"));
    EXPECT_EQ(screen->rewardView()->property("heroTag").toString(), QStringLiteral("drum-head-4"));
    DrumHeadWidget* head = screen->drumHead();
    ASSERT_NE(head, nullptr);
    // The chapter's count is the one from before the reward: the two new rods are not contained in
    // it. They go to the next free places, 2 and 3.
    EXPECT_EQ(head->config().earnedTensionRods, 2);
    EXPECT_EQ(head->config().width, 375.0);
    EXPECT_EQ(head->config().height, 282.0);
    EXPECT_TRUE(head->isRodAnimated(2));
    EXPECT_TRUE(head->isRodAnimated(3));
    // Well past the end of rod 3, which starts at 390 ms and runs for 500.
    m_ticker.advance(2000);
    EXPECT_DOUBLE_EQ(head->rodValue(3), 33.0);
    saveRewardShot(m_navigator, QStringLiteral("reward_tension_rods"));
    QTest::mouseClick(screen->nextButton(), Qt::LeftButton, {}, screen->nextButton()->boxRect().center());
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_closed == 1; }));
}

TEST_F(RewardScreenTest, KeyRewardLightsTheKeysBeforeAndPlaysTheNewOne)
{
    EarnedAchievement achievement;
    achievement.chapter = rewardChapter(4, 4);
    achievement.courseDrumKeys = 2;
    achievement.newDrumKeys = 1;
    EarnedAchievementScreen* screen = open(achievement);
    DrumKeysWidget* keys = screen->drumKeys();
    ASSERT_NE(keys, nullptr);
    // courseDrumKeys is likewise the count from before, so keys 0 and 1 are lit from the start and
    // the new one takes place 2.
    EXPECT_TRUE(keys->isLit(0) && !keys->isNew(0));
    EXPECT_TRUE(keys->isLit(1) && !keys->isNew(1));
    EXPECT_TRUE(keys->isNew(2));
    m_ticker.advance(1500);
    EXPECT_TRUE(keys->keyStarted(2));
    // Brings the time to 2100 ms, past the key's delay and run of about a second each, so the
    // picture shows it at rest.
    m_ticker.advance(600);
    saveRewardShot(m_navigator, QStringLiteral("reward_drum_keys"));
}

TEST_F(RewardScreenTest, DrumHeadRewardShowsTheCoverArtWithoutRodAnimation)
{
    EarnedAchievement achievement;
    // Neither new rods nor new keys are set, which is what makes this the drum head reward.
    achievement.chapter = rewardChapter(4, 4);
    EarnedAchievementScreen* screen = open(achievement);
    EXPECT_EQ(screen->descriptionLabel()->text(), QStringLiteral("You've earned a custom drum head."));
    DrumHeadWidget* head = screen->drumHead();
    ASSERT_NE(head, nullptr);
    EXPECT_TRUE(head->config().earnedDrumHead);
    EXPECT_EQ(head->config().newTensionRods, 0);
    // The chapter built here names no cover, so this path does not come from the test's data.
    EXPECT_FALSE(head->config().coverArt.isEmpty());
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_FALSE(head->isRodAnimated(i)) << i;
        EXPECT_EQ(head->rodValue(i), 34.0) << i;
    }
    saveRewardShot(m_navigator, QStringLiteral("reward_drum_head"));
}

TEST_F(RewardScreenTest, TheLogoHeadWithoutAChapter)
{
    // An achievement without a chapter selects the logo head, and all eight of its rods count as
    // new.
    EarnedAchievementScreen* screen = open(EarnedAchievement());
    ASSERT_NE(screen->drumHead(), nullptr);
    EXPECT_TRUE(screen->drumHead()->config().showLogo);
    EXPECT_EQ(screen->drumHead()->config().newTensionRods, 8);
    // The last rod starts at 690 ms and runs for 500, so at 1400 ms all of them have come to rest.
    m_ticker.advance(1400);
    saveRewardShot(m_navigator, QStringLiteral("reward_logo_head"));
}

// The pixels `widget` draws on its own, where they lie in `within`'s frame.
std::vector<QPoint> drawnPixels(QWidget& widget, QWidget& within)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image);
    std::vector<QPoint> drawn;
    // Rendering puts the widget's corner at the image's origin; the offset moves the points back
    // to where they lie in the other widget. mapTo needs that widget to be an ancestor of the
    // first.
    const QPoint origin = widget.mapTo(&within, QPoint(0, 0));
    for (int y = 0; y < image.height(); ++y)
    {
        for (int x = 0; x < image.width(); ++x)
        {
            if (qAlpha(image.pixel(x, y)) != 0)
            {
                drawn.push_back(origin + QPoint(x, y));
            }
        }
    }
    return drawn;
}

TEST_F(RewardScreenTest, NothingOfTheHeadLiesOverTheTextsOrTheButton)
{
    const struct
    {
        const char* name;
        std::optional<int> rods;
        bool chapter;
    } rows[] = {
        {"rods", 2, true},
        {"head", std::nullopt, true},
        {"logo", std::nullopt, false},
    };
    for (const auto& row : rows)
    {
        EarnedAchievement achievement;
        if (row.chapter)
        {
            // Rod 1, the highest, stands.
            achievement.chapter = rewardChapter(3, 0);
        }
        achievement.newTensionRods = row.rods;
        EarnedAchievementScreen* screen = open(achievement);
        // Lets the rods finish first, so the check covers them where they end up.
        m_ticker.advance(2000);
        DrumHeadWidget* head = screen->drumHead();
        ASSERT_NE(head, nullptr) << row.name;
        const std::vector<QPoint> drawn = drawnPixels(*head, *screen);
        ASSERT_FALSE(drawn.empty()) << row.name;
        // The united rectangle also covers the gap between title and description, so the head may
        // not show there either. The geometries are relative to the labels' parent, so comparing
        // them with the drawn points relies on the texts and button lying directly on the screen.
        const QRect texts = screen->titleLabel()->geometry() | screen->descriptionLabel()->geometry();
        const QRect button = screen->nextButton()->geometry();
        const auto over = std::count_if(drawn.begin(), drawn.end(),
                                        [&](QPoint p) { return texts.contains(p) || button.contains(p); });
        EXPECT_EQ(over, 0) << row.name;
        saveRewardShot(m_navigator, QStringLiteral("reward_layout_%1").arg(QLatin1String(row.name)));
        // The count before the click, as the fixture keeps adding up over the rows. Waiting for
        // one more makes sure this dialog is gone before the next opens.
        const int closed = m_closed;
        QTest::mouseClick(screen->nextButton(), Qt::LeftButton, {}, screen->nextButton()->boxRect().center());
        ASSERT_TRUE(QTest::qWaitFor([this, closed] { return m_closed == closed + 1; })) << row.name;
    }
}

TEST_F(RewardsTest, APathHeadReachesWholeOverTheRowAbove)
{
    // Two rows of a path under a gap, as on the course page.
    QWidget column;
    column.setFixedWidth(375);
    auto* list = new QVBoxLayout(&column);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    // Room above the first row, since a head reaches beyond the top of its own row.
    list->addSpacing(60);
    Course course;
    course.id = 3;
    auto first = std::make_shared<Chapter>(rewardChapter(4, 4));
    auto second = std::make_shared<Chapter>(rewardChapter(4, 0));
    second->id = 8;
    auto* row0 =
        new ChapterItemWidget({course, nullptr, first, std::nullopt}, 0, {}, &column, &m_clock, &m_ticker);
    auto* row1 =
        new ChapterItemWidget({course, first, second, std::nullopt}, 1, {}, &column, &m_clock, &m_ticker);
    list->addWidget(row0);
    list->addWidget(row1);
    column.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&column));
    ASSERT_TRUE(flushEvents());
    QImage image(column.size(), QImage::Format_ARGB32_Premultiplied);
    // With a transparent start and the background left out below, a pixel with alpha is one that
    // something has drawn.
    image.fill(Qt::transparent);
    column.render(&image, {}, {}, QWidget::DrawChildren);
    // The odd row's head is at the right; above its row lies only the row
    // above's line, whose dots run down at 84 from the right edge.
    const int top = row1->y();
    const int lineX = column.width() - ChapterItemWidget::kHeadWidth / 2;
    // Counts drawn pixels in a strip of the given height right above the second row. The nine
    // columns around the line's centre are skipped, so the dots of the row above are not taken for
    // the head.
    const auto headPixelsAbove = [&](int height)
    {
        int count = 0;
        for (int y = top - height; y < top; ++y)
        {
            for (int x = column.width() - ChapterItemWidget::kHeadWidth; x < column.width(); ++x)
            {
                count += std::abs(x - lineX) > 4 && qAlpha(image.pixel(x, y)) != 0 ? 1 : 0;
            }
        }
        return count;
    };
    const int reach = row1->drumHead()->bleed().top();
    EXPECT_GT(reach, 40);
    // Looks at the lower half of the overhang and asks for a clear number of pixels, not an exact
    // outline. A head cut off at its row's edge would give none.
    EXPECT_GT(headPixelsAbove(reach / 2), 500);
    // Hidden with its row.
    row1->hide();
    EXPECT_FALSE(row1->drumHead()->isVisible());
    row1->show();
    EXPECT_TRUE(row1->drumHead()->isVisible());
    saveRewardShot(column, QStringLiteral("chapter_path_heads"));
}

TEST(AchievementTutorial, TheCardSitsUnderTheCounterAndOkClosesIt)
{
    auto* page = new QWidget;
    auto* counter = new QLabel(QStringLiteral("6/8"), page);
    counter->setGeometry(330, 120, 40, 24);
    Navigator navigator(page);
    navigator.resize(375, 600);
    navigator.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&navigator));
    auto* dialog = new AchievementTutorialDialog(true, counter);
    int closed = 0;
    DialogOptions options;
    options.barrierDismissible = false;
    navigator.showDialog(dialog, options, [&closed] { ++closed; }, {TransitionKind::fade, 0, false});
    ASSERT_TRUE(flushEvents());
    // The page and the dialog both start at the navigator's corner, so the anchor equals the
    // counter's own geometry.
    const QRect anchor = dialog->anchorRect();
    EXPECT_EQ(anchor, QRect(330, 120, 40, 24));
    // The counter's centre is at 330 + 20 = 350 and the arrow starts 12 to its left. It begins at
    // the counter's lower edge, 120 + 24 = 144, with the card 18 further down.
    EXPECT_DOUBLE_EQ(dialog->arrowRect().left(), 330 + 20 - 12);
    EXPECT_DOUBLE_EQ(dialog->arrowRect().top(), 144);
    EXPECT_EQ(dialog->cardRect().top(), 144 + 18);
    EXPECT_EQ(dialog->cardRect().left(), 16);
    // QRect::right() is the last column inside the rectangle, so 1 is added to get the edge. The
    // card thus keeps 16 on both sides.
    EXPECT_EQ(dialog->cardRect().right() + 1, 375 - 16);
    EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("Tension Rods"));
    EXPECT_EQ(dialog->okButton()->title(), QStringLiteral("OK"));
    saveRewardShot(navigator, QStringLiteral("achievement_tutorial"));
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton, {}, dialog->okButton()->boxRect().center());
    EXPECT_TRUE(QTest::qWaitFor([&closed] { return closed == 1; }));
}

TEST(RewardAssets, EveryFileAtItsSizeInEachDensity)
{
    const struct
    {
        QString file;
        QSize size;
    } statics[] = {
        {QStringLiteral("drum-head-big.png"), {375, 432}},
        {QStringLiteral("drum-head-big-shadow.png"), {375, 432}},
        {QStringLiteral("drum-head-mask.png"), {375, 432}},
        {QStringLiteral("course-lock.png"), {26, 32}},
        {QStringLiteral("volantix.png"), {51, 50}},
        {QStringLiteral("drum-key-bronze-static.png"), {96, 152}},
        {QStringLiteral("drum-key-silver-static.png"), {96, 152}},
        {QStringLiteral("drum-key-gold-static.png"), {96, 152}},
    };
    // Indexed by density less one; the base files lie in the courses folder itself.
    const QString folders[] = {QString(), QStringLiteral("2.0x/"), QStringLiteral("3.0x/")};
    for (int r = 1; r <= 3; ++r)
    {
        for (const auto& file : statics)
        {
            const QString path = kCourses + folders[r - 1] + file.file;
            // The reader takes the size from the file without the test decoding the picture. A
            // missing or unreadable file gives an invalid size and so fails as well.
            EXPECT_EQ(QImageReader(path).size(), file.size * r) << path.toStdString();
        }
        for (int rod = 0; rod < 8; ++rod)
        {
            const QString path =
                kCourses + folders[r - 1] + QStringLiteral("tension-rod-static-%1.png").arg(rod + 1);
            // The box is rounded to whole pixels first and multiplied afterwards, so the higher
            // densities are exact multiples of the base size.
            EXPECT_EQ(QImageReader(path).size(),
                      DrumHeadWidget::kRodBoxes[std::size_t(rod)].size().toSize() * r)
                << path.toStdString();
        }
    }
    ASSERT_EQ(animations().courseRodAnimations().size(), 8);
    for (int rod = 0; rod < 8; ++rod)
    {
        const FrameList frames = animations().courseRodAnimation(rod);
        ASSERT_EQ(frames.size(), 35) << rod;
        // The animations come in one density, at twice the box. The 35 frames here and the 29 for
        // the keys fit the end values 34 and 28 that the widgets' tests expect.
        EXPECT_EQ(frames.canvasSize(), DrumHeadWidget::kRodBoxes[std::size_t(rod)].size().toSize() * 2)
            << rod;
    }
    ASSERT_EQ(animations().drumKeyAnimations().size(), 3);
    for (const FrameList& key : animations().drumKeyAnimations())
    {
        EXPECT_EQ(key.size(), 29);
    }
}

// A new rod's run stops on frame kRodRunTo and a rod earned before shows its
// static image: the run ends on the rod at rest, as a later rebuild draws it
// (the WebP frames are lossy: only differences of a quarter of a channel's
// range count, in premultiplied colours, where a faint edge cannot differ much).
TEST(RewardAssets, ARodsRunEndsOnItsStaticImage)
{
    ASSERT_EQ(animations().courseRodAnimations().size(), 8);
    for (int rod = 0; rod < 8; ++rod)
    {
        const FrameList frames = animations().courseRodAnimation(rod);
        // The frame at kRodRunTo is taken below, so there must be more frames than that number.
        ASSERT_GT(frames.size(), int(DrumHeadWidget::kRodRunTo)) << rod;
        const QImage last =
            frames.frame(int(DrumHeadWidget::kRodRunTo)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // The static image from the 2.0x folder is the one to compare with, as the animation's
        // canvas is twice the box too.
        const QImage rest = QImage(kCourses + QStringLiteral("2.0x/tension-rod-static-%1.png").arg(rod + 1))
                                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // The loop reads both images at the same coordinates, so unequal sizes must end the test
        // here.
        ASSERT_EQ(last.size(), rest.size()) << rod;
        int differing = 0;
        for (int y = 0; y < rest.height(); ++y)
        {
            for (int x = 0; x < rest.width(); ++x)
            {
                const QRgb p = last.pixel(x, y);
                const QRgb q = rest.pixel(x, y);
                // A pixel counts once, by its worst channel: a difference of 64 still passes and
                // 65 counts.
                differing += std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                       std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))}) > 64
                                 ? 1
                                 : 0;
            }
        }
        // Fewer than one pixel in a thousand may differ. The division is on whole numbers, so an
        // image of 200 × 150 would have a limit of 30 and pass with 29.
        EXPECT_LT(differing, rest.width() * rest.height() / 1000) << "rod " << rod + 1 << ": " << differing;
    }
}

} // namespace
} // namespace kadenzo::test
