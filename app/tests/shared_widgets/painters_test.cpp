// The shared painters and clippers, as tables over their geometry and
// rendered to images.
#include "shared_widgets_test_support.h"
#include "utils/painters/animation_image_painter.h"
#include "utils/painters/checkmark_circle_painter.h"
#include "utils/painters/dashed_line_painter.h"
#include "utils/painters/decline_painter.h"
#include "utils/painters/dotted_line_painter.h"
#include "utils/painters/drum_head_clipper.h"
#include "utils/painters/popover_painter.h"
#include "utils/painters/progress_clipper.h"

#include <QPainter>

#include <string>

#include <gtest/gtest.h>

namespace kadenzo::test
{
namespace
{

QImage canvas(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

bool blank(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
    {
        for (int x = 0; x < image.width(); ++x)
        {
            if (qAlpha(image.pixel(x, y)) != 0)
            {
                return false;
            }
        }
    }
    return true;
}

TEST(DashedLinePainter, DashesEverySevenPixels)
{
    const std::vector<QLineF> dashes = DashedLinePainter::dashes(QSizeF(10, 20));
    ASSERT_EQ(dashes.size(), 3u);
    EXPECT_EQ(dashes[0], QLineF(5, 0, 5, 4));
    EXPECT_EQ(dashes[1], QLineF(5, 7, 5, 11));
    EXPECT_EQ(dashes[2], QLineF(5, 14, 5, 18));
}

TEST(DottedLinePainter, DotsFadeAndShortLinesDrawNothing)
{
    struct Row
    {
        QPointF start;
        QPointF end;
        double startSize;
        std::size_t dots;
        double stop;
    };
    const Row rows[] = {
        {{0, 0}, {3.4, 0}, 10, 0, 0}, // closer than 3.5: no dots
        {{0, 0}, {0, 0}, 10, 0, 0},   // d = 0: nothing, no division by zero
        {{0, 0}, {70, 0}, 20, 20, 1 - 10.0 / 70},
        {{0, 0}, {0, 4}, 20, 1, 0}, // the start item covers the line: clamped to 0
        {{200, 0}, {0, 0}, 0, 57, 1},
    };
    for (const Row& row : rows)
    {
        DottedLinePainter painter(row.start, row.end, row.startSize);
        EXPECT_EQ(painter.dots().size(), row.dots);
        EXPECT_DOUBLE_EQ(painter.fadeStop(), row.stop);
        QImage image = canvas(QSize(220, 20));
        QPainter p(&image);
        painter.paint(p, image.size());
        p.end();
        EXPECT_EQ(blank(image), row.dots == 0 || row.stop == 0);
    }
    // The start lies to the right: opaque at the left (the end's side).
    const QLinearGradient gradient = DottedLinePainter({200, 0}, {0, 0}, 0).gradient();
    EXPECT_EQ(gradient.start(), QPointF(0, 0));
    EXPECT_EQ(gradient.finalStop(), QPointF(200, 0));
}

TEST(AnimationImagePainter, FrameFromTheLoadedFramesThenNothing)
{
    AnimationFrames frames;
    for (int i = 0; i < 7; ++i)
    {
        QImage frame(4, 4, QImage::Format_ARGB32_Premultiplied);
        frame.fill(QColor(i * 30, 0, 0));
        frames.append(frame);
    }
    for (double value : {0.0, 4.9, 5.0, 20.0, 34.9})
    {
        EXPECT_EQ(AnimationImagePainter(value, frames, 4, 4, 35).frameIndex(),
                  int(std::floor(value * 7 / 35)));
    }
    EXPECT_EQ(AnimationImagePainter(35, frames, 4, 4, 35).frameIndex(), std::nullopt);
    EXPECT_EQ(AnimationImagePainter(3, frames, 4, 4, 0).frameIndex(), std::nullopt);
    QImage image = canvas(QSize(4, 4));
    QPainter painter(&image);
    AnimationImagePainter(3, frames, 4, 4, 0).paint(painter, QSizeF(4, 4));
    EXPECT_TRUE(blank(image));
    AnimationImagePainter(10, frames, 4, 4, 35).paint(painter, QSizeF(4, 4));
    painter.end();
    EXPECT_EQ(image.pixelColor(2, 2), QColor(60, 0, 0));
}

TEST(Clippers, DrumHeadAndProgress)
{
    const QSizeF size(80, 80);
    EXPECT_TRUE(DrumHeadClipper(0).clip(size).isEmpty());
    const QPainterPath whole = DrumHeadClipper(8).clip(size);
    for (QPointF point : {QPointF(40, 5), QPointF(75, 40), QPointF(40, 75), QPointF(5, 40)})
    {
        EXPECT_TRUE(whole.contains(point));
    }
    const QPainterPath quarter = DrumHeadClipper(2).clip(size);
    EXPECT_TRUE(quarter.contains(QPointF(60, 20)));  // top right
    EXPECT_FALSE(quarter.contains(QPointF(20, 60))); // bottom left

    const QSizeF bar(200, 40);
    EXPECT_TRUE(ProgressClipper(0).clip(bar).isEmpty());
    const QPainterPath full = ProgressClipper(1).clip(bar);
    EXPECT_EQ(full.boundingRect(), QRectF(0, 0, 200, 40));
    EXPECT_FALSE(full.contains(QPointF(1, 1))); // rounded ends
    EXPECT_TRUE(full.contains(QPointF(100, 20)));
    EXPECT_EQ(ProgressClipper(0.5).clip(bar).boundingRect().width(), 100);
}

TEST(Painters, Gallery)
{
    QImage image(QSize(560, 220) * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(QColor(0xEF, 0xEF, 0xEF));
    QPainter painter(&image);
    painter.translate(20, 20);
    DashedLinePainter().paint(painter, QSizeF(20, 160));
    painter.translate(40, 0);
    DottedLinePainter({0, 160}, {120, 20}, 30).paint(painter, QSizeF(120, 160));
    painter.translate(140, 0);
    DeclinePainter().paint(painter, QSizeF(30, 30));
    CheckmarkCirclePainter(0.75).paint(painter, QSizeF(60, 60));
    painter.translate(0, 80);
    painter.setClipPath(DrumHeadClipper(5).clip(QSizeF(70, 70)));
    painter.fillRect(QRectF(0, 0, 70, 70), QColor(0x2F, 0x84, 0x00));
    painter.setClipping(false);
    painter.translate(100, -80);
    PopoverPainter(1).paint(painter, QSizeF(240, 110));
    painter.translate(0, 130);
    painter.setClipPath(ProgressClipper(0.6).clip(QSizeF(240, 24)));
    painter.fillRect(QRectF(0, 0, 240, 24), QColor(0, 0x7F, 0xD5));
    painter.end();
    QDir().mkpath(QStringLiteral(KADENZO_SCREENSHOT_DIR));
    EXPECT_TRUE(image.save(QStringLiteral(KADENZO_SCREENSHOT_DIR "/shared_painters.png")));

    // What the page shows, at points of the page (logical pixels).
    const QColor background(0xEF, 0xEF, 0xEF);
    const auto at = [&image](double x, double y)
    { return image.pixelColor(QPointF(x * 2, y * 2).toPoint()); };
    // Anything drawn within `radius` of the point.
    const auto inkNear = [&image, &background](double x, double y, int radius)
    {
        for (int dy = -radius * 2; dy <= radius * 2; ++dy)
        {
            for (int dx = -radius * 2; dx <= radius * 2; ++dx)
            {
                if (image.pixelColor(int(x * 2) + dx, int(y * 2) + dy) != background)
                {
                    return true;
                }
            }
        }
        return false;
    };
    // The dashed line down the middle of its strip: a dash, then a gap.
    EXPECT_EQ(at(30, 22), "#acacac");
    EXPECT_EQ(at(30, 25.5), "#efefef");
    // The dotted line: opaque at its end, faded out at its start.
    EXPECT_TRUE(inkNear(180, 40, 3));
    EXPECT_FALSE(inkNear(62, 177, 2));
    // The decline cross and the ring, three quarters of it: clockwise from
    // the top, open between nine and twelve o'clock.
    EXPECT_TRUE(inkNear(215, 35, 1));
    EXPECT_TRUE(inkNear(257, 50, 3));
    EXPECT_TRUE(inkNear(230, 77, 3));
    EXPECT_TRUE(inkNear(203.5, 60, 1));
    EXPECT_FALSE(inkNear(203.5, 40, 1));
    // The drum head's five segments from the top: the top right filled,
    // the corner outside the head not.
    EXPECT_EQ(at(252, 117), "#2f8400");
    EXPECT_EQ(at(201, 101), "#efefef");
    // The popover's card, and the progress bar filled to 60 %.
    EXPECT_TRUE(inkNear(420, 90, 1));
    EXPECT_EQ(at(420, 162), "#007fd5");
    EXPECT_EQ(at(492, 162), "#efefef");
}

} // namespace
} // namespace kadenzo::test
