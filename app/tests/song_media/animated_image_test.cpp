// The hit effects and reward animations, decoded from animated WebP.
#include "models/state/animated_image_model.h"
#include "utils/images/image_load_error.h"

#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

// The order must match hitLists() below, since one test pairs the two by index.
const char* const kHitFiles[] = {"hit-tom",       "hit-tom-2",      "hit-hihat",     "hit-ride", "hit-snare",
                                 "hit-foot-kick", "hit-foot-hihat", "hit-floor-tom", "hit-crash"};

// The pointers lead into hits itself, so they are good only as long as that object lives.
QList<const FrameList*> hitLists(const HitImageInfo& hits)
{
    return {&hits.hitTom,      &hits.hitTom2,      &hits.hitHiHat,    &hits.hitRide, &hits.hitSnare,
            &hits.hitFootKick, &hits.hitFootHiHat, &hits.hitFloorTom, &hits.hitCrash};
}

class AnimatedImageTest : public testing::Test
{
protected:
    // A test asset: a copy of one of the drawn hit effects.
    void copyEffect(const char* from, const QString& to)
    {
        const QString source =
            QStringLiteral(KADENZO_ASSETS_DIR "/assets/images/highway/2.0x/") + QLatin1String(from) + ".webp";
        const QString target = m_root.path() + "/assets/images/" + to;
        // QFile::copy() neither creates the target's folder nor replaces an existing file, hence
        // the mkpath() here and the remove() after it.
        QDir().mkpath(QFileInfo(target).path());
        QFile::remove(target);
        // A failed assertion leaves only this helper; the calling test goes on and fails later, so
        // the source path is printed here.
        ASSERT_TRUE(QFile::copy(source, target)) << source.toStdString();
    }

    void writeHitEffects()
    {
        for (const char* file : kHitFiles)
        {
            copyEffect(file, QStringLiteral("highway/2.0x/") + QLatin1String(file) + ".webp");
        }
    }

    QTemporaryDir m_root;
};

TEST_F(AnimatedImageTest, TheDrawnHitEffectsDecodeFrameByFrame)
{
    AnimatedImageModel model;
    await(model.loadNoteHighwayAnimations(QStringLiteral(KADENZO_ASSETS_DIR)));
    for (const FrameList* frames : hitLists(model.hitImages()))
    {
        ASSERT_EQ(frames->size(), 35);
        EXPECT_EQ(frames->canvasSize(), QSize(200, 200)); // always the 2x drawing
        // First and last frame must differ, which shows that the reader moved on through the
        // animation and didn't repeat one picture.
        EXPECT_NE(frames->frame(0), frames->frame(34));
    }
}

// Each frame is kept as its drawn part only: the nine effects hold less than
// half of their 35 canvases of 200 x 200 (some 48 MiB), and every frame
// rebuilds to the canvas the reader decodes.
TEST_F(AnimatedImageTest, TheHitEffectsKeepOnlyTheirDrawnPixels)
{
    AnimatedImageModel model;
    await(model.loadNoteHighwayAnimations(QStringLiteral(KADENZO_ASSETS_DIR)));
    const QList<const FrameList*> lists = hitLists(model.hitImages());
    qsizetype held = 0;
    for (int effect = 0; effect < lists.size(); ++effect)
    {
        const FrameList& frames = *lists.at(effect);
        held += frames.byteCount();
        // A second, independent decoding of the same file. Each read() gives the next frame, so
        // the frames have to be compared in order, with no index skipped.
        QImageReader reader(QStringLiteral(KADENZO_ASSETS_DIR "/assets/images/highway/2.0x/") +
                            QLatin1String(kHitFiles[effect]) + ".webp");
        ASSERT_EQ(frames.size(), reader.imageCount()) << kHitFiles[effect];
        for (int i = 0; i < frames.size(); ++i)
        {
            // Both sides are brought to one format, so that the comparison is about pixels and not
            // about how each image happens to store them.
            const auto premultiplied = QImage::Format_ARGB32_Premultiplied;
            ASSERT_EQ(frames.frame(i).convertToFormat(premultiplied),
                      reader.read().convertToFormat(premultiplied))
                << kHitFiles[effect] << " frame " << i;
        }
    }
    // All canvases would take 9 x 35 x 200 x 200 x 4 = 50,400,000 bytes, about 48 MiB; the limit
    // is half of that.
    EXPECT_LT(held, 24 * 1024 * 1024);
}

// A frame drawn from its kept part gives what its whole canvas gives, at
// any scale and opacity. Where a draw scales, the sampler steps from the
// first pixel it draws, so a draw starting elsewhere may round a channel a
// unit or two apart, as a repaint split by a clip does; aligned draws match
// exactly.
TEST(AnimationFrames, APartDrawsAsItsWholeCanvas)
{
    QImage canvas(40, 30, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    // Draws the block x 13 to 30, y 8 to 19, which is 18 x 12 pixels, and leaves the rest
    // transparent.
    for (int y = 8; y < 20; ++y)
    {
        for (int x = 13; x < 31; ++x)
        {
            // The alpha climbs from 3 at the top left corner and is capped at 255, so the block
            // has soft edges on two sides and solid pixels further in. The other channels stay
            // within 0 to 255 over the whole block, for instance red at most 30 x 8 = 240.
            canvas.setPixel(x, y, qRgba(x * 8, y * 12, 200 - x * 5, std::min(255, (x - 12) * (y - 7) * 3)));
        }
    }
    AnimationFrames frames;
    frames.append(canvas);
    // A frame with nothing drawn on it at all: it must still count as a frame and rebuild to the
    // full canvas.
    QImage blank(40, 30, QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    frames.append(blank);
    // Adds a third frame equal to the second without passing an image again.
    frames.repeatLast();
    ASSERT_EQ(frames.size(), 3);
    EXPECT_EQ(frames.canvasSize(), QSize(40, 30));
    // The kept part is the drawn block with a margin of one pixel on each side: it starts at (13 -
    // 1, 8 - 1) and measures 20 x 14.
    EXPECT_EQ(frames.partOffset(0), QPoint(12, 7));
    // Only the first frame takes up memory, at 4 bytes a pixel; the blank one and its repeat add
    // nothing to the 1120 bytes.
    EXPECT_EQ(frames.byteCount(), 20 * 14 * 4);
    EXPECT_EQ(frames.frame(0).convertToFormat(QImage::Format_ARGB32_Premultiplied),
              canvas.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    EXPECT_EQ(frames.frame(2), blank);

    // The first two cases put canvas pixels on whole device pixels, at scale 1 and 2, and must
    // match exactly. The others stretch the frame or place it on fractions, and there a channel
    // may be off by 2.
    const struct
    {
        QRectF target;
        double scale;
        double opacity;
        int tolerance;
    } cases[] = {
        {QRectF(0, 0, 40, 30), 1.0, 1.0, 0},       {QRectF(3, 5, 40, 30), 2.0, 0.5, 0},
        {QRectF(1.3, 2.7, 31, 47), 1.0, 1.0, 2},   {QRectF(0.5, 0.25, 40, 30), 0.37, 0.8, 2},
        {QRectF(-4.2, 1.1, 90, 60), 1.55, 0.3, 2},
    };
    for (const auto& c : cases)
    {
        const auto draw = [&](const std::function<void(QPainter&)>& drawFrame)
        {
            QImage image(160, 120, QImage::Format_ARGB32_Premultiplied);
            // An opaque grey ground, so that differences in blending show up in the colour
            // channels.
            image.fill(QColor(0x46, 0x46, 0x46));
            QPainter painter(&image);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.scale(c.scale, c.scale);
            painter.setOpacity(c.opacity);
            drawFrame(painter);
            return image;
        };
        const QImage whole = draw([&](QPainter& painter) { painter.drawImage(c.target, canvas); });
        const QImage part = draw([&](QPainter& painter) { frames.draw(painter, c.target, 0); });
        // The largest difference in any channel of any pixel, so one bad pixel is enough to fail
        // the case.
        int worst = 0;
        for (int y = 0; y < whole.height(); ++y)
        {
            for (int x = 0; x < whole.width(); ++x)
            {
                const QRgb a = whole.pixel(x, y);
                const QRgb b = part.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            }
        }
        EXPECT_LE(worst, c.tolerance) << c.target.x() << "," << c.target.y() << " at " << c.scale;
        // Frame 1 is the blank one. Drawing it must leave exactly the picture that drawing nothing
        // leaves, with no tolerance.
        EXPECT_EQ(draw([&](QPainter& painter) { frames.draw(painter, c.target, 1); }),
                  draw([](QPainter&) {}));
    }
}

TEST_F(AnimatedImageTest, ClearingReleasesTheHitsAndTheNextLoadFillsThemAgain)
{
    writeHitEffects();
    AnimatedImageModel model;
    await(model.loadNoteHighwayAnimations(m_root.path()));
    model.clearNoteHighway();
    // The lists are looked up anew after each step, because they belong to the model and change
    // with it.
    for (const FrameList* frames : hitLists(model.hitImages()))
    {
        EXPECT_TRUE(frames->isEmpty());
    }
    await(model.loadNoteHighwayAnimations(m_root.path()));
    for (const FrameList* frames : hitLists(model.hitImages()))
    {
        EXPECT_FALSE(frames->isEmpty());
    }
}

TEST_F(AnimatedImageTest, AMissingHitEffectFailsTheLoadAndKeepsWhatCameBefore)
{
    writeHitEffects();
    // The snare lies between the ride, which is loaded before it, and the crash, which would come
    // after it.
    QFile::remove(m_root.path() + "/assets/images/highway/2.0x/hit-snare.webp");
    AnimatedImageModel model;
    // The failure travels in the future and is thrown when it is awaited. What had been decoded by
    // then stays: the load stops at the first missing file, so the ride is there and the crash was
    // never reached.
    EXPECT_THROW(await(model.loadNoteHighwayAnimations(m_root.path())), ImageLoadError);
    EXPECT_FALSE(model.hitImages().hitRide.isEmpty());
    EXPECT_TRUE(model.hitImages().hitSnare.isEmpty());
    EXPECT_TRUE(model.hitImages().hitCrash.isEmpty());
}

// Rewards: test assets whose frame count tells them apart (the tom effect
// has 35 frames; a still image has one).
TEST_F(AnimatedImageTest, TwoLoadsInARowLoadEachRewardOnceInOrder)
{
    // Each kind of reward gets its own effect as a source: tom for the highway rods, crash for the
    // course rods, ride for the drum keys.
    for (int rod = 1; rod <= 4; ++rod)
    {
        copyEffect("hit-tom", QStringLiteral("highway/2.0x/tension-rod-%1.webp").arg(rod));
    }
    for (int rod = 1; rod <= 8; ++rod)
    {
        copyEffect("hit-crash", QStringLiteral("courses/2.0x/tension-rod-%1.webp").arg(rod));
    }
    for (const char* key : {"bronze", "silver", "gold"})
    {
        copyEffect("hit-ride", QStringLiteral("courses/2.0x/drum-key-%1.webp").arg(key));
    }
    AnimatedImageModel model;
    EXPECT_TRUE(model.courseRodAnimation(7).isEmpty()); // before loading: nothing to draw
    QFuture<void> first = model.loadAnimatedModels(m_root.path());
    // Started before the first load has been awaited, so the two overlap. The sizes below would be
    // doubled if the second call decoded the rewards as well.
    QFuture<void> second = model.loadAnimatedModels(m_root.path());
    EXPECT_TRUE(second.isFinished()); // returns at once while the first decodes
    await(first);
    EXPECT_EQ(model.highwayRodAnimations().size(), 4);
    EXPECT_EQ(model.courseRodAnimations().size(), 8);
    EXPECT_EQ(model.drumKeyAnimations().size(), 3);
    EXPECT_EQ(model.courseRodAnimation(7).size(), 35);
    // Index 7 is the eighth and last rod. An index past the end gives an empty list instead of
    // failing, as does asking before the load.
    EXPECT_TRUE(model.courseRodAnimation(8).isEmpty());
    // A copy taken before the third load, to compare with what the model holds afterwards.
    const FrameList rodOne = model.highwayRodAnimation(0);
    await(model.loadAnimatedModels(m_root.path())); // nothing missing: nothing reloaded
    EXPECT_EQ(model.highwayRodAnimations().size(), 4);
    // Copies of a QImage that share their pixels have the same cache key, while a freshly decoded
    // image gets a new one. Equal keys therefore prove that the rod was kept.
    EXPECT_EQ(model.highwayRodAnimation(0).part(0).cacheKey(), rodOne.part(0).cacheKey());
}

TEST_F(AnimatedImageTest, AMissingRewardLeavesTheRestForALaterLoad)
{
    // Only the highway rods exist at first. They are loaded before the course rods, so all four
    // are in place when the first missing file stops the load.
    for (int rod = 1; rod <= 4; ++rod)
    {
        copyEffect("hit-tom", QStringLiteral("highway/2.0x/tension-rod-%1.webp").arg(rod));
    }
    AnimatedImageModel model;
    EXPECT_THROW(await(model.loadAnimatedModels(m_root.path())), ImageLoadError);
    EXPECT_EQ(model.highwayRodAnimations().size(), 4);
    EXPECT_TRUE(model.courseRodAnimations().isEmpty());
    copyEffect("hit-crash", QStringLiteral("courses/2.0x/tension-rod-1.webp"));
    // The second load goes on where the first one stopped: it keeps the four rods, adds the one
    // course rod that now exists and fails on the next. A load that began afresh would append the
    // highway rods again.
    EXPECT_THROW(await(model.loadAnimatedModels(m_root.path())), ImageLoadError);
    EXPECT_EQ(model.highwayRodAnimations().size(), 4);
    EXPECT_EQ(model.courseRodAnimations().size(), 1);
}

} // namespace
} // namespace kadenzo::test
