#include "utils/painters/note_highway_field_shadow.h"

#include "utils/context/app_context.h"
#include "utils/images/asset_image_service.h"
#include "utils/images/gaussian_blur.h"
#include "utils/painters/note_highway_field.h"
#include "utils/painters/note_highway_frame.h"
#include "utils/painters/note_highway_paint.h"
#include "utils/painters/raster_runs.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace kadenzo
{

using namespace NoteHighwayPaint;

namespace
{

// The first and last of `count` pixels that are not clear; last < 0 when
// all are.
template <typename PixelAt> std::pair<int, int> notClear(int count, const PixelAt& pixelAt)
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
    return {first, last};
}

// `image`, a box filled with one colour on transparent, blurred by `sigma`:
// worked out from the box's rows and columns when it is one, which is what
// makes a new size (a resized window) cheap.
QImage blurredBox(const QImage& image, double sigma)
{
    const int middleRow = image.height() / 2;
    const int middleColumn = image.width() / 2;
    const QRgb colour = image.pixel(middleColumn, middleRow);
    const auto [left, right] = notClear(image.width(), [&](int x) { return image.pixel(x, middleRow); });
    const auto [top, bottom] = notClear(image.height(), [&](int y) { return image.pixel(middleColumn, y); });
    const QRect box(QPoint(left, top), QPoint(right, bottom));
    const QImage premultiplied = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRgb filled = reinterpret_cast<const QRgb*>(premultiplied.constScanLine(middleRow))[middleColumn];
    const QImage guess = colour == 0 || bottom < 0 || right < 0
                             ? QImage()
                             : gaussianBlurredRect(image.size(), box, filled, 0.0);
    if (guess.isNull() || guess != premultiplied)
    {
        return gaussianBlur(image, sigma);
    }
    return gaussianBlurredRect(image.size(), box, filled, sigma);
}

// The field's shadow: a pre-blurred black box at a device pixel scale, kept
// by the asset image service per size and scale.
QImage fieldShadowSprite(QSizeF box, double scale)
{
    AssetImageService& service = *appContext().images;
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
    const auto [left, right] =
        notClear(sprite.width(), [&](int x) { return sprite.pixel(x, sprite.height() / 2); });
    const auto [top, bottom] =
        notClear(sprite.height(), [&](int y) { return sprite.pixel(sprite.width() / 2, y); });
    cachedKey = sprite.cacheKey();
    cached = right < 0 || bottom < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
    return cached;
}

} // namespace

NoteHighwayFieldShadow::NoteHighwayFieldShadow(const NoteHighwayFrame& frame, NoteHighwayScratch* scratch,
                                               bool canvasClear, const QList<bool>* shownRows)
    : m_frame(frame), m_scratch(scratch), m_canvasClear(canvasClear), m_shownRows(shownRows)
{
}

void NoteHighwayFieldShadow::draw(QPainter& canvas) const
{
    QImage* image = NoteHighwayField::writableImage(canvas);
    if (!m_scratch || !m_canvasClear || !image)
    {
        paint(canvas, nullptr);
        return;
    }
    // The shadow lies on clear pixels in parts that do not overlap: what it
    // leaves there is the kept drawing's pixels.
    NoteHighwayScratch& kept = *m_scratch;
    if (!keptFits(canvas.transform(), image->size()))
    {
        kept.shadow = QImage(image->size(), QImage::Format_ARGB32_Premultiplied);
        kept.shadow.fill(Qt::transparent);
        kept.shadowParts.clear();
        QPainter p(&kept.shadow);
        p.setRenderHints(canvas.renderHints());
        p.setTransform(canvas.transform());
        paint(p, &kept.shadowParts);
        kept.shadowDevice = canvas.transform();
        kept.shadowKey = key(image->size());
    }
    auto* bits = const_cast<uchar*>(image->constBits()); // not detached while painted
    const qsizetype stride = image->bytesPerLine();
    for (const QRect& part : std::as_const(kept.shadowParts))
    {
        const QRect copied = part.intersected(image->rect());
        for (int y = copied.top(); y <= copied.bottom(); ++y)
        {
            if (!rowShown(m_shownRows, y))
            {
                continue;
            }
            std::memcpy(bits + y * stride + copied.left() * 4,
                        kept.shadow.constScanLine(y) + copied.left() * 4, std::size_t(copied.width()) * 4);
        }
    }
}

QList<double> NoteHighwayFieldShadow::key(QSize pixels) const
{
    return {m_frame.x0, m_frame.h, m_frame.y0, double(pixels.width()), double(pixels.height())};
}

bool NoteHighwayFieldShadow::keptFits(const QTransform& device, QSize pixels) const
{
    return m_scratch && m_scratch->shadow.size() == pixels && m_scratch->shadowDevice == device &&
           m_scratch->shadowKey == key(pixels);
}

void NoteHighwayFieldShadow::paint(QPainter& canvas, QList<QRect>* parts) const
{
    const NoteHighwayFrame& f = m_frame;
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
            if (parts)
            {
                parts->append(target.toAlignedRect());
            }
            RasterRuns::drawImage(canvas, target.topLeft(), sprite, source);
            return;
        }
        for (const QRect& shows : {besideNearLeft, besideNearRight, beyondNear})
        {
            if (shows.isValid() && target.intersects(QRectF(shows)))
            {
                if (parts)
                {
                    parts->append(shows.intersected(target.toAlignedRect()));
                }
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
    // take it into their colour (drawBands); below the target row the near
    // background covers it.
    canvas.restore();
}

} // namespace kadenzo
