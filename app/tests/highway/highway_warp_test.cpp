#include "utils/painters/highway_transform.h"
#include "utils/painters/highway_warp.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace kadenzo::test
{
namespace
{

// A canvas 375 wide seen through the highway's perspective into a view
// 375 x 600 (the 1200-high box at half height), from just before the eye
// to the far end.
constexpr double kCanvasWidth = 375.0;
const QRectF kSource(20.0, -90.0, 335.0, 1590.0);
const QSize kView(375, 600);

QTransform warpTransform()
{
    return HighwayTransform::make(kCanvasWidth, kView.width() / double(kView.height()));
}

// Stripes, rings and a translucent band: every channel and alpha varies
// across and down the canvas, sampled at 0.6 pixels per unit.
QImage canvasImage()
{
    QImage image((kSource.size() * 0.6).toSize(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y)
    {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
        {
            const int alpha = (y / 40) % 3 == 0 ? 140 : 255;
            const QColor colour((x * 7) % 256, (y * 3) % 256, ((x / 8 + y / 8) % 2) * 200 + 30, alpha);
            row[x] = qPremultiply(colour.rgba());
        }
    }
    return image;
}

QImage background(QImage::Format format)
{
    QImage image(kView, format);
    image.fill(QColor(0x20, 0x60, 0xA0));
    return image;
}

// Qt's own projective bilinear drawing of the canvas, the reference.
QImage drawnByQt(QImage target)
{
    QPainter painter(&target);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(1.0, 0.5);
    painter.setTransform(warpTransform() * painter.transform());
    painter.drawImage(kSource, canvasImage());
    return target;
}

QImage drawnByWarp(QImage target, const std::function<void(QPainter&)>& setUp = {})
{
    HighwayWarp warp;
    QPainter painter(&target);
    painter.scale(1.0, 0.5);
    if (setUp)
    {
        setUp(painter);
    }
    warp.draw(painter, canvasImage(), kSource, warpTransform(), QRectF(0.0, 0.0, 375.0, 1200.0));
    return target;
}

struct Difference
{
    int over2 = 0;
    int over32 = 0;
};

Difference difference(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    Difference d;
    for (int row = 0; row < x.height(); ++row)
    {
        for (int column = 0; column < x.width(); ++column)
        {
            const QRgb p = x.pixel(column, row);
            const QRgb q = y.pixel(column, row);
            const int most = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                       std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            d.over2 += most > 2 ? 1 : 0;
            d.over32 += most > 32 ? 1 : 0;
        }
    }
    return d;
}

TEST(HighwayWarp, MatchesQtsProjectiveSamplingOnEveryTarget)
{
    struct Case
    {
        const char* name;
        QImage::Format format;
        double opacity; // below 1: drawn through the warp's own image
    };
    for (const Case& c :
         {Case{"premultiplied", QImage::Format_ARGB32_Premultiplied, 1.0},
          Case{"opaque", QImage::Format_RGB32, 1.0}, Case{"straight alpha", QImage::Format_ARGB32, 1.0},
          Case{"faded", QImage::Format_ARGB32_Premultiplied, 0.5}})
    {
        SCOPED_TRACE(c.name);
        QImage reference = background(c.format);
        {
            QPainter painter(&reference);
            painter.setOpacity(c.opacity);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.scale(1.0, 0.5);
            painter.setTransform(warpTransform() * painter.transform());
            painter.drawImage(kSource, canvasImage());
        }
        const QImage warped =
            drawnByWarp(background(c.format), [&](QPainter& painter) { painter.setOpacity(c.opacity); });
        const Difference d = difference(warped, reference);
        HighwayWarp::setAvx2Allowed(false);
        const QImage narrow =
            drawnByWarp(background(c.format), [&](QPainter& painter) { painter.setOpacity(c.opacity); });
        HighwayWarp::setAvx2Allowed(true);
        EXPECT_EQ(narrow, warped);
        // Fixed-point positions against Qt's per-pixel division: a level
        // or two off, more only on a few pixels along the field's edges.
        EXPECT_LE(d.over2, 12);
        EXPECT_LE(d.over32, 4);
        // Something was drawn.
        EXPECT_NE(warped.pixel(187, 500), background(c.format).pixel(187, 500));
    }
}

TEST(HighwayWarp, WideVectorsDrawWhatTheNarrowOnesDraw)
{
    for (const double opacity : {1.0, 0.5})
    {
        SCOPED_TRACE(opacity);
        const auto draw = [opacity](bool avx2)
        {
            HighwayWarp::setAvx2Allowed(avx2);
            return drawnByWarp(background(QImage::Format_ARGB32_Premultiplied),
                               [opacity](QPainter& painter) { painter.setOpacity(opacity); });
        };
        const QImage narrow = draw(false);
        const QImage wide = draw(true);
        EXPECT_EQ(wide, narrow);
    }
}

TEST(HighwayWarp, LeavesPixelsOutsideThePaintersClipAlone)
{
    const QRect clip(60, 470, 200, 100);
    const QImage whole = drawnByWarp(background(QImage::Format_ARGB32_Premultiplied));
    const QImage clipped = drawnByWarp(
        background(QImage::Format_ARGB32_Premultiplied),
        [&](QPainter& painter)
        {
            // The clip in the painter's (half-height) coordinates.
            painter.setClipRect(QRectF(clip.x(), clip.y() * 2.0, clip.width(), clip.height() * 2.0));
        });
    const QRgb untouched = background(QImage::Format_ARGB32_Premultiplied).pixel(0, 0);
    for (const QPoint& p : {QPoint(187, 500), QPoint(130, 480), QPoint(270, 560), QPoint(100, 590)})
    {
        SCOPED_TRACE(p.x() * 1000 + p.y());
        EXPECT_NE(whole.pixel(p), untouched);
        EXPECT_EQ(clipped.pixel(p), clip.contains(p) ? whole.pixel(p) : untouched);
    }
}

TEST(HighwayWarp, ReadsOnlyTheRowsItNames)
{
    // The far end is foreshortened: many of its rows are never sampled.
    // Whatever they hold, written into the view or through its own image
    // (at half opacity), the view is the same.
    const QImage canvas = canvasImage();
    const QTransform device = QTransform::fromScale(1.0, 0.5);
    const QRectF clip(0.0, 0.0, 375.0, 1200.0);
    const QList<bool> read = HighwayWarp::rowsRead(canvas, kSource, warpTransform(), device, clip);
    ASSERT_EQ(read.size(), canvas.height());
    const auto count = std::count(read.cbegin(), read.cend(), true);
    EXPECT_GT(count, canvas.height() / 4);
    EXPECT_LT(count, canvas.height() * 3 / 4);
    QImage poisoned = canvas;
    for (int y = 0; y < poisoned.height(); ++y)
    {
        if (!read[y])
        {
            auto* row = reinterpret_cast<QRgb*>(poisoned.scanLine(y));
            std::fill(row, row + poisoned.width(), 0xFFFF00FFu);
        }
    }
    for (const double opacity : {1.0, 0.5})
    {
        SCOPED_TRACE(opacity);
        const auto draw = [&](const QImage& image)
        {
            QImage target = background(QImage::Format_ARGB32_Premultiplied);
            QPainter painter(&target);
            painter.setTransform(device);
            painter.setOpacity(opacity);
            HighwayWarp().draw(painter, image, kSource, warpTransform(), clip);
            painter.end();
            return target;
        };
        EXPECT_EQ(draw(poisoned), draw(canvas));
    }
    // Through a rotation the painter draws the image itself, from any row.
    EXPECT_TRUE(
        HighwayWarp::rowsRead(canvas, kSource, warpTransform(), QTransform().rotate(5.0), clip).isEmpty());
}

TEST(HighwayWarp, DrawsNothingBehindTheEyeOrOutsideTheField)
{
    const QImage warped = drawnByWarp(background(QImage::Format_ARGB32_Premultiplied));
    const QImage reference = drawnByQt(background(QImage::Format_ARGB32_Premultiplied));
    const QRgb untouched = background(QImage::Format_ARGB32_Premultiplied).pixel(0, 0);
    // Above the far end (view y 450) and beside the target row along the
    // bottom edge the view keeps its colour, as in Qt's drawing.
    for (const QPoint& p : {QPoint(187, 5), QPoint(2, 590), QPoint(372, 590)})
    {
        EXPECT_EQ(reference.pixel(p), untouched);
        EXPECT_EQ(warped.pixel(p), untouched);
    }
}

} // namespace
} // namespace kadenzo::test
