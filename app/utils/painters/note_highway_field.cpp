#include "utils/painters/note_highway_field.h"

#include "utils/images/asset_image_service.h"
#include "utils/images/gaussian_blur.h"
#include "utils/painters/note_highway_frame.h"
#include "utils/painters/note_highway_index.h"
#include "utils/painters/note_highway_paint.h"
#include "utils/painters/note_highway_painter.h"
#include "utils/painters/raster_runs.h"

#include <QHash>
#include <QLinearGradient>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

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

NoteHighwayField::NoteHighwayField(const NoteHighwayPainterInputs& inputs, const NoteHighwayFrame& frame,
                                   NoteHighwayScratch* scratch)
    : m_in(inputs), m_frame(frame), m_scratch(scratch)
{
}

void NoteHighwayField::drawShadow(QPainter& canvas) const
{
    QPaintEngine* engine = canvas.paintEngine();
    auto* image = engine && engine->type() == QPaintEngine::Raster && engine->paintDevice() &&
                          engine->paintDevice()->devType() == QInternal::Image
                      ? static_cast<QImage*>(engine->paintDevice())
                      : nullptr;
    if (!m_scratch || !m_in.canvasClear || !image || image->format() != QImage::Format_ARGB32_Premultiplied ||
        canvas.hasClipping() || !engine->systemClip().isEmpty() || canvas.opacity() < 1.0 ||
        canvas.compositionMode() != QPainter::CompositionMode_SourceOver)
    {
        paintShadow(canvas, nullptr);
        return;
    }
    // The shadow lies on clear pixels in parts that do not overlap: what it
    // leaves there is the kept drawing's pixels.
    NoteHighwayScratch& kept = *m_scratch;
    const QList<double> key{m_frame.x0, m_frame.h, m_frame.y0, double(image->width()),
                            double(image->height())};
    if (kept.shadow.size() != image->size() || kept.shadowDevice != canvas.transform() ||
        kept.shadowKey != key)
    {
        kept.shadow = QImage(image->size(), QImage::Format_ARGB32_Premultiplied);
        kept.shadow.fill(Qt::transparent);
        kept.shadowParts.clear();
        QPainter p(&kept.shadow);
        p.setRenderHints(canvas.renderHints());
        p.setTransform(canvas.transform());
        paintShadow(p, &kept.shadowParts);
        kept.shadowDevice = canvas.transform();
        kept.shadowKey = key;
    }
    auto* bits = const_cast<uchar*>(image->constBits()); // not detached while painted
    const qsizetype stride = image->bytesPerLine();
    for (const QRect& part : std::as_const(kept.shadowParts))
    {
        const QRect copied = part.intersected(image->rect());
        for (int y = copied.top(); y <= copied.bottom(); ++y)
        {
            std::memcpy(bits + y * stride + copied.left() * 4,
                        kept.shadow.constScanLine(y) + copied.left() * 4, std::size_t(copied.width()) * 4);
        }
    }
}

void NoteHighwayField::paintShadow(QPainter& canvas, QList<QRect>* parts) const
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
    const QByteArray key = spriteKey("lane-line:", pixels.left() - origin.x(), pixels.top() - origin.y(),
                                     device.m11(), device.m22(), height, tail);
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
    RasterRuns::blendImage(canvas, origin, found->image);
    canvas.restore();
}

} // namespace

void NoteHighwayField::drawLanes(QPainter& canvas) const
{
    const NoteHighwayFrame& f = m_frame;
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

void NoteHighwayField::drawBands(QPainter& canvas) const
{
    const NoteHighwayFrame& f = m_frame;
    // Only the far fade needs a layer of its own: what lies nearer is
    // composited the same drawn straight onto the canvas.
    const double fadeTop = f.y0 + f.h - f.t / 4;
    // A band over the shadow's flat tint, as one colour.
    const auto overTint = [](QRgb band)
    {
        const double a = qAlpha(band) / 255.0;
        const double tint = kShadowAlpha / 255.0;
        const double alpha = a + tint * (1.0 - a);
        QColor colour;
        colour.setRgbF(qRed(band) / 255.0 * a / alpha, qGreen(band) / 255.0 * a / alpha,
                       qBlue(band) / 255.0 * a / alpha, alpha);
        return colour;
    };
    const QColor tintedOdd = overTint(kBandOdd);
    const QColor tintedEven = overTint(kBandEven);
    bool tinted = false; // the bands drawn straight lie over the tint
    // On a clear canvas nothing lies under the middle of the bands short of
    // the shadow's far edge: their whole pixels are written, and only their
    // edges blended.
    const QTransform device = canvas.transform();
    const auto fillMiddle = [&](QPainter& p, const QRectF& rect, const QColor& colour)
    {
        const QRect whole = &p == &canvas ? bandMiddlePixels(device, rect) : QRect();
        if (whole.isEmpty())
        {
            RasterRuns::fillRect(p, rect, colour);
            return;
        }
        const QRectF d = device.mapRect(rect);
        const double top = whole.top();
        const double bottom = whole.bottom() + 1;
        const double left = whole.left();
        const double right = whole.right() + 1;
        p.save();
        p.resetTransform();
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(whole, colour);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        const auto edge = [&](double x1, double y1, double x2, double y2)
        {
            if (x1 < x2 && y1 < y2)
            {
                RasterRuns::fillRect(p, QRectF(QPointF(x1, y1), QPointF(x2, y2)), colour);
            }
        };
        edge(d.left(), d.top(), d.right(), top);
        edge(d.left(), bottom, d.right(), d.bottom());
        edge(d.left(), top, left, bottom);
        edge(right, top, d.right(), bottom);
        p.restore();
    };
    const auto drawBandsAndBars = [&](QPainter& p)
    {
        for (const Band& band : beatBands(f.scroll, f.b, std::max(1, m_in.beatUnit), f.h))
        {
            const QColor plain = QColor::fromRgba(band.odd ? kBandOdd : kBandEven);
            if (!tinted)
            {
                RasterRuns::fillRect(p, QRectF(f.x0, band.top, kFieldWidth, band.bottom - band.top), plain);
                continue;
            }
            // The blurred edges of the shadow lie under the outer strips.
            const double inner = kShadowMargin;
            RasterRuns::fillRect(p, QRectF(f.x0, band.top, inner, band.bottom - band.top), plain);
            fillMiddle(p, bandMiddle(f.x0, band), band.odd ? tintedOdd : tintedEven);
            RasterRuns::fillRect(
                p, QRectF(f.x0 + kFieldWidth - inner, band.top, inner, band.bottom - band.top), plain);
        }
        if (m_in.barStartTimes)
        {
            p.setPen(QPen(QColor::fromRgba(kBarLine), 3.0));
            for (const double t : *m_in.barStartTimes)
            {
                const double barY = f.y(t);
                if (barY >= f.y0 && barY < f.y0 + f.h)
                {
                    p.drawLine(QPointF(f.x0, barY), QPointF(f.x0 + kFieldWidth, barY));
                }
            }
        }
    };
    canvas.save();
    canvas.setClipRect(QRectF(f.x0 - 2, f.y0 - 2, kFieldWidth + 4, fadeTop - f.y0 + 2));
    tinted = true;
    drawBandsAndBars(canvas);
    tinted = false;
    canvas.restore();

    const double scale = std::sqrt(std::fabs(device.determinant()));
    const QRectF strip(f.x0 - 2, fadeTop, kFieldWidth + 4, f.y0 + f.h + 2 - fadeTop);
    const QSize size = (strip.size() * scale).toSize() + QSize(1, 1);
    NoteHighwayScratch own;
    NoteHighwayScratch& scratch = m_scratch ? *m_scratch : own;
    if (scratch.layer.size() != size)
    {
        scratch.layer = QImage(size, QImage::Format_ARGB32_Premultiplied);
    }
    scratch.layer.fill(Qt::transparent);
    {
        QPainter layer(&scratch.layer);
        layer.setRenderHint(QPainter::Antialiasing);
        layer.scale(scale, scale);
        layer.translate(-strip.topLeft());
        drawBandsAndBars(layer);
    }
    // The layer fades out linearly from the fade's top to the far end: each
    // row is laid on the canvas at the opacity the fade leaves it, taken at
    // the row's centre.
    canvas.save();
    const QPointF origin = device.map(strip.topLeft());
    canvas.resetTransform();
    const double fadeRows = (f.y0 + f.h - fadeTop) * scale;
    const double opacity = canvas.opacity();
    for (int row = 0; row < scratch.layer.height(); ++row)
    {
        const double kept = 1.0 - std::clamp((row + 0.5) / fadeRows, 0.0, 1.0);
        if (kept <= 0.0)
        {
            break;
        }
        canvas.setOpacity(opacity * kept);
        canvas.drawImage(QPointF(origin.x(), origin.y() + row), scratch.layer,
                         QRectF(0.0, row, scratch.layer.width(), 1.0));
    }
    canvas.restore();
}

QRectF NoteHighwayField::bandMiddle(double x0, const Band& band)
{
    return QRectF(x0 + kShadowMargin, band.top, kFieldWidth - 2 * kShadowMargin, band.bottom - band.top);
}

QRect NoteHighwayField::bandMiddlePixels(const QTransform& device, const QRectF& rect) const
{
    const NoteHighwayFrame& f = m_frame;
    // On a clear canvas nothing lies under the middle of the bands short of
    // the shadow's far edge: their whole pixels are written, and only their
    // edges blended.
    if (!m_in.canvasClear || device.type() > QTransform::TxScale || device.m11() <= 0.0 ||
        device.m22() <= 0.0)
    {
        return {};
    }
    const double clearBelow =
        std::floor(device.map(QPointF(0.0, 4.0 + (f.h - 50 + f.y0) - kShadowMargin)).y()) - 1.0;
    const QRectF d = device.mapRect(rect);
    const double top = std::ceil(d.top());
    const double bottom = std::min(std::floor(d.bottom()), std::max(top, clearBelow));
    const double left = std::ceil(d.left());
    const double right = std::floor(d.right());
    if (!(top < bottom) || !(left < right))
    {
        return {};
    }
    return QRect(int(left), int(top), int(right - left), int(bottom - top));
}

QList<QRect> NoteHighwayField::wholePixels(const QTransform& device) const
{
    const NoteHighwayFrame& f = m_frame;
    QList<QRect> whole;
    if (device.type() > QTransform::TxScale || device.m11() <= 0.0 || device.m22() <= 0.0)
    {
        return whole;
    }
    // The near background is opaque: its inner pixels, a pixel in from its
    // edges, are its colour whatever lay under them.
    const QRectF near = device.mapRect(QRectF(f.x0, -f.h, kFieldWidth, f.y0 + f.h));
    const QRect nearInside(QPoint(int(std::ceil(near.left())) + 1, int(std::ceil(near.top())) + 1),
                           QPoint(int(std::floor(near.right())) - 2, int(std::floor(near.bottom())) - 2));
    if (nearInside.isValid())
    {
        whole.append(nearInside);
    }
    for (const Band& band : beatBands(f.scroll, f.b, std::max(1, m_in.beatUnit), f.h))
    {
        const QRect middle = bandMiddlePixels(device, bandMiddle(f.x0, band));
        if (!middle.isEmpty())
        {
            whole.append(middle);
        }
    }
    return whole;
}

QList<NoteHighwayField::Band> NoteHighwayField::beatBands(double scroll, double beatHeight, int beatUnit,
                                                          double height)
{
    QList<Band> bands;
    const double y0 = NoteHighwayPainter::targetRow(height);
    const double bb = beatHeight / beatUnit * 4.0;
    for (int i = beatUnit + 4; i >= 0; --i)
    {
        const double c = std::ceil(scroll / bb + i - 1);
        const double top = c * bb - scroll + y0;
        const double bottom = std::min(top + bb, y0 + height);
        if (bottom <= y0)
        {
            continue;
        }
        const bool odd = std::fmod(std::fabs(c), 2.0) == 1.0;
        bands.append({std::clamp(top, y0, y0 + height), bottom, odd});
    }
    return bands;
}

} // namespace kadenzo
