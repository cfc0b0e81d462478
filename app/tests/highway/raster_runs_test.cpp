/*
 * Checks that fills and image copies made through RasterRuns leave exactly the pixels that
 * QPainter leaves with a single call. Each case paints the same background twice, once with the
 * plain QPainter call and once with the RasterRuns one, and compares the whole images for equality
 * with no tolerance. The cases vary scale, fractional edges, translucency and clipping, where a
 * wrong split or blend would change a pixel.
 */
#include "utils/painters/raster_runs.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

namespace kadenzo::test
{
namespace
{

// A busy background, so a blend that goes wrong anywhere shows.
QImage background()
{
    QImage image(QSize(240, 420), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y)
    {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
        {
            // Cells of 17 by 13 pixels alternate between opaque and alpha 120, so blending is
            // tried over both kinds of target.
            const int alpha = (x / 17 + y / 13) % 2 == 0 ? 255 : 120;
            // The format stores premultiplied colour, and raw writes to a scan line are not
            // converted.
            row[x] = qPremultiply(qRgba((x * 7) % 256, (y * 3) % 256, (x + y) % 256, alpha));
        }
    }
    return image;
}

// Starts from a fresh, identical background at each call, so two results differ only by what
// `draw` did. The painter is ended before the image is returned, as it must not be active on it
// any longer.
QImage painted(const std::function<void(QPainter&)>& draw)
{
    QImage image = background();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    painter.end();
    return image;
}

struct FillCase
{
    const char* name;
    double scale;
    QRectF rect;
    QBrush brush;
};

// `top` and `bottom` are in the painter's logical coordinates, as the filled rectangle is. Beyond
// them the end colours go on: with stops at 100 and 200, a fill from 2.3 to 262.3 has flat parts
// above and below the ramp.
QBrush fade(double top, double bottom)
{
    QLinearGradient gradient(0.0, top, 0.0, bottom);
    gradient.setColorAt(0.0, QColor(30, 90, 200, 40));
    gradient.setColorAt(1.0, QColor(250, 200, 10, 230));
    return QBrush(gradient);
}

// Split into runs, a fill or a copy gives the very pixels of one call:
// the runs meet on whole device rows, so no edge is blended twice.
TEST(RasterRunsTest, ATallFillInRunsMatchesOneFill)
{
    const FillCase cases[] = {
        {"translucent, fractional edges, scaled", 1.37, QRectF(10.3, 4.6, 60.45, 270.2),
         QBrush(QColor(20, 180, 90, 150))},
        {"opaque, fractional edges, unscaled", 1.0, QRectF(3.5, 0.25, 1.5, 401.6),
         QBrush(QColor(200, 40, 40))},
        {"gradient, scaled down", 0.71, QRectF(20.2, 30.7, 200.0, 500.0), fade(30.7, 530.7)},
        {"gradient, scaled up", 1.5, QRectF(5.0, 2.3, 100.0, 260.0), fade(100.0, 200.0)},
        {"short: one call", 1.25, QRectF(8.0, 8.0, 40.0, 20.0), QBrush(QColor(0, 0, 255, 99))},
    };
    for (const FillCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto scaled = [&](QPainter& p)
        {
            // Translated before scaling, so the offset stays 3.25 by 1.5 device pixels at any
            // scale and keeps edges off the pixel grid.
            p.translate(3.25, 1.5);
            p.scale(c.scale, c.scale);
        };
        const QImage expected = painted(
            [&](QPainter& p)
            {
                scaled(p);
                p.fillRect(c.rect, c.brush);
            });
        const QImage split = painted(
            [&](QPainter& p)
            {
                scaled(p);
                RasterRuns::fillRect(p, c.rect, c.brush);
            });
        EXPECT_EQ(split, expected);
    }
}

// The sprite is 350 rows tall. Placed at y 100 on a canvas of 420 rows, its last 30 rows fall
// outside, which is the clipped case.
TEST(RasterRunsTest, ATallCopyInRunsMatchesOneCopy)
{
    QImage sprite(QSize(30, 350), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < sprite.height(); ++y)
    {
        for (int x = 0; x < sprite.width(); ++x)
        {
            sprite.setPixel(x, y, qPremultiply(qRgba(x * 8, y % 256, 90, (x * 9 + y) % 256)));
        }
    }
    const struct
    {
        const char* name;
        QPointF at;
        QRectF source;
    } cases[] = {
        {"whole image, whole pixels", QPointF(12, 9), QRectF(sprite.rect())},
        {"part, fractional place", QPointF(40.4, 17.6), QRectF(4, 11, 20, 301)},
        {"clipped by the target", QPointF(200, 100), QRectF(sprite.rect())},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const QImage expected = painted([&](QPainter& p) { p.drawImage(c.at, sprite, c.source); });
        const QImage split = painted([&](QPainter& p) { RasterRuns::drawImage(p, c.at, sprite, c.source); });
        EXPECT_EQ(split, expected);
    }
}

// Blended straight into the canvas, an image gives the raster engine's
// pixels: narrow and wide ones, of opaque, clear and partly covering
// pixels, at the target's edges too.
TEST(RasterRunsTest, ABlendedImageMatchesTheEnginesCopy)
{
    for (const int width : {1, 3, 4, 7, 9, 30})
    {
        QImage sprite(QSize(width, 40), QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < sprite.height(); ++y)
        {
            for (int x = 0; x < sprite.width(); ++x)
            {
                // The opaque test comes first and wins over the clear one: (0, 0) meets both and
                // gets 255, (0, 7) gets 0, and (1, 0) gets 37.
                const int alpha = (x + y) % 5 == 0 ? 255 : (x * 3 + y) % 7 == 0 ? 0 : (x * 37 + y * 11) % 256;
                sprite.setPixel(x, y, qPremultiply(qRgba(x * 8 % 256, y * 6 % 256, 90, alpha)));
            }
        }
        // The second place cuts off two columns and five rows, so a sprite of width 1 lies wholly
        // outside. The third leaves 2 columns and 20 rows of a wide one.
        for (const QPoint at : {QPoint(12, 9), QPoint(-2, -5), QPoint(238, 400)})
        {
            SCOPED_TRACE(testing::Message() << "width " << width << " at " << at.x() << "," << at.y());
            const QImage expected = painted([&](QPainter& p) { p.drawImage(at, sprite); });
            const QImage blended = painted([&](QPainter& p) { RasterRuns::blendImage(p, at, sprite); });
            EXPECT_EQ(blended, expected);
        }
    }
}

} // namespace
} // namespace kadenzo::test
