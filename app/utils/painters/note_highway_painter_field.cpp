#include "utils/painters/note_highway_painter.h"

#include "models/classes/drum_notes.h"
#include "utils/images/asset_image_service.h"
#include "utils/images/gaussian_blur.h"
#include "utils/painters/note_highway_index.h"
#include "utils/painters/note_highway_painter_frame.h"
#include "utils/painters/raster_runs.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

// The note highway's field: its shadow, the lane lines and the open
// hi-hat lines.

namespace kadenzo
{

using namespace NoteHighwayPaint;

namespace
{

// `image`, a box filled with one colour on transparent, blurred by `sigma`:
// worked out from the box's rows and columns when it is one, which is what
// makes a new size (a resized window) cheap.
QImage blurredBox(const QImage& image, double sigma)
{
    const int middleRow = image.height() / 2;
    const int middleColumn = image.width() / 2;
    const QRgb colour = image.pixel(middleColumn, middleRow);
    int left = -1;
    int right = -1;
    for (int x = 0; x < image.width(); ++x)
    {
        if (image.pixel(x, middleRow) != 0)
        {
            left = left < 0 ? x : left;
            right = x;
        }
    }
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y)
    {
        if (image.pixel(middleColumn, y) != 0)
        {
            top = top < 0 ? y : top;
            bottom = y;
        }
    }
    const QRect box(QPoint(left, top), QPoint(right, bottom));
    const QImage premultiplied = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRgb filled = reinterpret_cast<const QRgb*>(premultiplied.constScanLine(middleRow))[middleColumn];
    const QImage guess =
        colour == 0 || top < 0 || left < 0 ? QImage() : gaussianBlurredRect(image.size(), box, filled, 0.0);
    if (guess.isNull() || guess != premultiplied)
    {
        return gaussianBlur(image, sigma);
    }
    return gaussianBlurredRect(image.size(), box, filled, sigma);
}

// Appends the bytes of `values` to a key of the asset image service.
template <typename... Values> QByteArray spriteKey(const char* prefix, Values... values)
{
    QByteArray key(prefix);
    (key.append(reinterpret_cast<const char*>(&values), sizeof values), ...);
    return key;
}

// The field's shadow: a pre-blurred black box at a device pixel scale, kept
// by the asset image service per size and scale.
QImage fieldShadowSprite(QSizeF box, double scale)
{
    AssetImageService& service = AssetImageService::instance();
    const QByteArray key = spriteKey("field-shadow:", box.width(), box.height(), scale);
    if (const std::optional<AssetImageService::Picture> kept = service.find(key))
    {
        return kept->image;
    }
    QImage sprite;
    {
        const QSize pixels = ((box + QSizeF(2 * kShadowMargin, 2 * kShadowMargin)) * scale).toSize();
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.scale(scale, scale);
            p.fillRect(QRectF(QPointF(kShadowMargin, kShadowMargin), box), QColor(0, 0, 0, kShadowAlpha));
        }
        sprite = blurredBox(image, 5.0 * scale);
    }
    service.insert(key, {sprite, {}, {}});
    return sprite;
}

// The part of a shadow sprite that is not clear, found from its middle row
// and column (a blurred box reaches equally far along every row).
QRect shadowReach(const QImage& sprite)
{
    static qint64 cachedKey = -1;
    static QRect cached;
    if (sprite.cacheKey() == cachedKey)
    {
        return cached;
    }
    // The first and last of `count` pixels that are not clear; last < 0
    // when all are.
    const auto notClear = [](int count, const auto& pixelAt)
    {
        int first = count;
        int last = -1;
        for (int i = 0; i < count; ++i)
        {
            if (qAlpha(pixelAt(i)) != 0)
            {
                first = std::min(first, i);
                last = i;
            }
        }
        return std::pair{first, last};
    };
    const auto [left, right] =
        notClear(sprite.width(), [&](int x) { return sprite.pixel(x, sprite.height() / 2); });
    const auto [top, bottom] =
        notClear(sprite.height(), [&](int y) { return sprite.pixel(sprite.width() / 2, y); });
    cachedKey = sprite.cacheKey();
    cached = right < 0 || bottom < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
    return cached;
}

} // namespace

void NoteHighwayPainter::drawFieldShadow(QPainter& canvas, const Frame& f) const
{
    // The shadow of the box x0..x0+355 x 0..(H - 50 + Y0), 4 below it. It
    // is drawn in device pixels, unscaled; inside the box it is a flat
    // tint, filled directly, and below the target row the near background
    // covers it.
    const QTransform device = canvas.transform();
    const double scale = std::sqrt(std::fabs(device.determinant()));
    const QSizeF box(kFieldWidth, f.h - 50 + f.y0);
    const QImage sprite = fieldShadowSprite(box, scale);
    const QRectF logical(f.x0 - kShadowMargin, 4.0 - kShadowMargin, box.width() + 2 * kShadowMargin,
                         box.height() + 2 * kShadowMargin);
    const QPointF origin = device.map(logical.topLeft());
    const double edge = 2 * kShadowMargin * scale; // blurred border, in pixels
    const double w = sprite.width();
    const double h = sprite.height();
    // Only what shows is copied: the blur's reach (beyond it the image is
    // clear), and in front of the target row only what lies outside the
    // near background's fully covered columns.
    const QRect reach =
        device
            .mapRect(QRectF(f.x0 - kShadowMargin, 4.0 - kShadowMargin, kFieldWidth + 2 * kShadowMargin,
                            box.height() + 2 * kShadowMargin))
            .toAlignedRect()
            .intersected(shadowReach(sprite).translated(origin.toPoint()).adjusted(-2, -2, 2, 2));
    const QRectF near = device.mapRect(QRectF(f.x0, -f.h, kFieldWidth, f.y0 + f.h));
    const int nearLeft = int(std::ceil(near.left())) + 1;
    const int nearRight = int(std::floor(near.right())) - 1;
    const int nearBottom = int(std::floor(near.bottom())) - 1;
    const bool upright = device.type() <= QTransform::TxScale && device.m11() > 0.0 && device.m22() > 0.0;
    const QRect besideNearLeft =
        upright ? QRect(QPoint(reach.left(), reach.top()), QPoint(nearLeft - 1, nearBottom)) : QRect();
    const QRect besideNearRight =
        upright ? QRect(QPoint(nearRight + 1, reach.top()), QPoint(reach.right(), nearBottom)) : QRect();
    const QRect beyondNear =
        upright ? QRect(QPoint(reach.left(), nearBottom + 1), reach.bottomRight()) : QRect();
    canvas.save();
    canvas.resetTransform();
    const auto part = [&](const QRectF& source)
    {
        const QRectF target(origin + source.topLeft(), source.size());
        if (!upright)
        {
            RasterRuns::drawImage(canvas, target.topLeft(), sprite, source);
            return;
        }
        for (const QRect& shows : {besideNearLeft, besideNearRight, beyondNear})
        {
            if (shows.isValid() && target.intersects(QRectF(shows)))
            {
                canvas.save();
                canvas.setClipRect(shows, Qt::IntersectClip);
                RasterRuns::drawImage(canvas, target.topLeft(), sprite, source);
                canvas.restore();
            }
        }
    };
    part(QRectF(0, 0, w, edge));                      // far end
    part(QRectF(0, h - edge, w, edge));               // near end
    part(QRectF(0, edge, edge, h - 2 * edge));        // left
    part(QRectF(w - edge, edge, edge, h - 2 * edge)); // right
    // Inside the box the shadow is a flat tint: the bands in front of it
    // take it into their colour (drawLayer); below the target row the near
    // background covers it.
    canvas.restore();
}

namespace
{

// One lane line (2 wide, from the target row to the far end), drawn once
// per place and scale into a narrow image and then copied.
void drawLaneLine(QPainter& canvas, double x, double y0, double height, double tail, const QBrush& brush)
{
    const QTransform device = canvas.transform();
    if (device.type() > QTransform::TxScale)
    {
        RasterRuns::fillRect(canvas, QRectF(x - 1.0, y0, 2.0, height), brush);
        return;
    }
    const QRectF line(x - 1.0, y0, 2.0, height);
    const QRectF pixels = device.mapRect(line);
    const QPoint origin(int(std::floor(pixels.left())) - 1, int(std::floor(pixels.top())) - 1);
    AssetImageService& service = AssetImageService::instance();
    const QByteArray key = QStringLiteral("lane-line:%1|%2|%3|%4|%5|%6")
                               .arg(pixels.left() - origin.x())
                               .arg(pixels.top() - origin.y())
                               .arg(device.m11())
                               .arg(device.m22())
                               .arg(height)
                               .arg(tail)
                               .toUtf8();
    std::optional<AssetImageService::Picture> found = service.find(key);
    if (!found)
    {
        QImage image(QSize(int(std::ceil(pixels.width())) + 3, int(std::ceil(pixels.height())) + 3),
                     QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.translate(-origin);
            p.setTransform(device, true);
            p.fillRect(line, brush);
        }
        found = AssetImageService::Picture{image, {}, {}};
        service.insert(key, *found);
    }
    canvas.save();
    canvas.resetTransform();
    RasterRuns::drawImage(canvas, origin, found->image);
    canvas.restore();
}

} // namespace

void NoteHighwayPainter::drawLanes(QPainter& canvas, const Frame& f) const
{
    QLinearGradient gradient(0.0, f.y0 + f.h - f.t, 0.0, f.y0 + f.h);
    gradient.setColorAt(0.0, QColor::fromRgba(kLaneLine));
    gradient.setColorAt(1.0, QColor::fromRgba(0x00FFFFFF));
    const QBrush laneBrush(gradient);
    for (int k = 0; k < 8; ++k)
    {
        const double x = f.x0 + kLaneWidth * k + kLaneWidth / 2;
        drawLaneLine(canvas, x, f.y0, f.h, f.t, laneBrush);
        const NoteHit* hit = f.laneHit[k];
        if (!hit)
        {
            continue;
        }
        double c = 0.0;
        if (hit->timingAccuracy == TimingAccuracy::perfect)
        {
            c = 0.5;
        }
        else if (hit->timingAccuracy == TimingAccuracy::early || hit->timingAccuracy == TimingAccuracy::late)
        {
            c = 0.1;
        }
        // A 1.5-wide line with square caps, filled as the rectangle it covers.
        const double length = f.h * c * (1.0 - progress(*hit));
        RasterRuns::fillRect(canvas, QRectF(x - 0.75, f.y0 - 0.75, 1.5, length + 1.5), judgementColour(*hit));
    }
}

void NoteHighwayPainter::drawHiHatLines(QPainter& canvas, const Frame& f) const
{
    if (!m_in.songEvents)
    {
        return;
    }
    const QList<Midi>& events = *m_in.songEvents;
    const QColor colour = QColor::fromRgba(DrumNotes::colorOf(46));
    const int passes = f.section ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass)
    {
        const double shift = pass == 0 ? 0.0 : f.s1 - f.s0;
        const auto& pairs = f.index->hiHatPairs();
        for (auto it = pairs.rbegin(); it != pairs.rend(); ++it)
        {
            const Midi& open = events.at(it->open);
            if (f.section && !(open.timestamp >= f.s0 - 1e-6 && open.timestamp < f.s1 + 1e-6))
            {
                continue;
            }
            if (!(y(f, open.timestamp + shift) < f.y0 + f.h) || it->pedal < 0)
            {
                continue;
            }
            const double pedal = events.at(it->pedal).timestamp;
            if (f.section &&
                ((open.timestamp < f.s0 && pedal < f.s0) || (open.timestamp > f.s1 && pedal > f.s1)))
            {
                continue;
            }
            drawClampedLine(canvas, colour, f, open.timestamp, pedal, shift);
        }
    }
}

void NoteHighwayPainter::drawClampedLine(QPainter& canvas, const QColor& colour, const Frame& f,
                                         double openTime, double pedalTime, double shift) const
{
    const double start = std::max(openTime + shift, f.s0 + shift);
    const double end = std::min(pedalTime + shift, f.s1 + shift);
    if (!(start < end))
    {
        return;
    }
    const double lo = f.y0 + f.offset;
    const double hi = f.y0 + f.h;
    const double yStart = std::clamp(y(f, start), lo, hi);
    const double yEnd = std::clamp(y(f, end), lo, hi);
    if (yEnd <= lo || yStart >= hi)
    {
        return;
    }
    const double x = f.x0 + 1.5 * kLaneWidth;
    QLinearGradient gradient(x, yStart, x, yEnd);
    gradient.setColorAt(0.0, colour);
    gradient.setColorAt(
        1.0, withAlpha(colour, int(std::floor(255.0 * std::clamp((hi - yStart) / f.t, 0.0, 1.0)))));
    canvas.setPen(QPen(QBrush(gradient), 4.0));
    canvas.drawLine(QPointF(x, yStart), QPointF(x, yEnd));
}

} // namespace kadenzo
