/*
 * Paints one frame of what lies behind the notes. beatBands() lists the bands, far ones first.
 * drawBands() puts the near ones straight on the canvas, by copyBandRows() from pixel rows kept in
 * the scratch or else by fillTintedBand(), and sends the far ones through an offscreen layer laid
 * down row by row at falling opacity. drawLanes() adds lane lines and hit streaks separately. The
 * near paths and wholePixels() take from bandMiddlePixels() which pixels are overwritten instead
 * of blended, so a change there reaches them all. Canvas y grows from the target row y0 to the far
 * end, y0 + h.
 */
#include "utils/painters/note_highway_field.h"

#include "utils/context/app_context.h"
#include "utils/images/asset_image_service.h"
#include "utils/painters/note_highway_field_shadow.h"
#include "utils/painters/note_highway_frame.h"
#include "utils/painters/note_highway_index.h"
#include "utils/painters/note_highway_paint.h"
#include "utils/painters/note_highway_painter.h"
#include "utils/painters/raster_runs.h"

#include <QLinearGradient>
#include <QPaintEngine>
#include <QPainter>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace kadenzo
{

using namespace NoteHighwayPaint;

namespace
{

// A band over the shadow's flat tint, as one colour.
QColor tintedBandColour(QRgb band)
{
    // Source-over with black beneath: the tint adds alpha but no colour, and dividing by the joint
    // alpha gives the unpremultiplied channels QColor expects. A band of alpha 0.5 over a tint of
    // 0.4 gives 0.5 + 0.4 * 0.5 = 0.7, and a full red channel becomes 0.5 / 0.7, about 0.71.
    const double a = qAlpha(band) / 255.0;
    const double tint = kShadowAlpha / 255.0;
    const double alpha = a + tint * (1.0 - a);
    QColor colour;
    colour.setRgbF(qRed(band) / 255.0 * a / alpha, qGreen(band) / 255.0 * a / alpha,
                   qBlue(band) / 255.0 * a / alpha, alpha);
    return colour;
}

// Fills a band's middle `rect` (canvas coordinates) with `colour`: its
// device pixels `whole` written, whatever lay under them, and only the rest
// blended.
void fillMiddle(QPainter& p, const QRectF& rect, const QColor& colour, const QRect& whole)
{
    // Nothing may be overwritten, so the whole rectangle is blended through the painter's own
    // transform.
    if (whole.isEmpty())
    {
        RasterRuns::fillRect(p, rect, colour);
        return;
    }
    const QRectF d = p.transform().mapRect(rect);
    const double top = whole.top();
    // QRect's bottom() and right() name the last pixel inside, so one is added to get the edge
    // itself.
    const double bottom = whole.bottom() + 1;
    const double left = whole.left();
    const double right = whole.right() + 1;
    p.save();
    p.resetTransform();
    p.setRenderHint(QPainter::Antialiasing, false);
    // Source mode replaces the pixels, alpha included, which is why `whole` may cover only pixels
    // whose old content does not matter. Antialiasing is off so that exactly those pixels are
    // touched.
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
    // The top and bottom strips span the full width and the side strips only the rows between
    // them, so no corner is blended twice. A strip without extent is dropped by edge(), as when
    // the band starts exactly on a pixel row.
    edge(d.left(), d.top(), d.right(), top);
    edge(d.left(), bottom, d.right(), d.bottom());
    edge(d.left(), top, left, bottom);
    edge(right, top, d.right(), bottom);
    p.restore();
}

} // namespace

// The inputs and the frame are held by reference and must outlive this object. The scratch may be
// null: drawBands() then uses a layer of its own and skips the kept rows.
NoteHighwayField::NoteHighwayField(const NoteHighwayPainterInputs& inputs, const NoteHighwayFrame& frame,
                                   NoteHighwayScratch* scratch)
    : m_in(inputs), m_frame(frame), m_scratch(scratch)
{
}

// Direct writes bypass the painter, so each painter state that would change the result (clip,
// opacity, composition mode) rules them out. Call it before setting a clip: a clipped canvas gets
// null.
QImage* NoteHighwayField::writableImage(QPainter& canvas)
{
    QPaintEngine* engine = canvas.paintEngine();
    auto* image = engine && engine->type() == QPaintEngine::Raster && engine->paintDevice() &&
                          engine->paintDevice()->devType() == QInternal::Image
                      ? static_cast<QImage*>(engine->paintDevice())
                      : nullptr;
    if (!image || image->format() != QImage::Format_ARGB32_Premultiplied || canvas.hasClipping() ||
        !engine->systemClip().isEmpty() || canvas.opacity() < 1.0 ||
        canvas.compositionMode() != QPainter::CompositionMode_SourceOver)
    {
        return nullptr;
    }
    return image;
}

namespace
{

// One lane line (2 wide, from the target row to the far end), drawn once
// per place and scale into a narrow image and then copied on the shown rows.
void drawLaneLine(QPainter& canvas, double x, double y0, double height, double tail, const QBrush& brush,
                  const QList<bool>* shownRows)
{
    const QTransform device = canvas.transform();
    // The image is kept for scales and moves only; under rotation or shear the line is filled
    // directly.
    if (device.type() > QTransform::TxScale)
    {
        RasterRuns::fillRect(canvas, QRectF(x - 1.0, y0, 2.0, height), brush);
        return;
    }
    const QRectF line(x - 1.0, y0, 2.0, height);
    const QRectF pixels = device.mapRect(line);
    // One spare pixel is left before the line, so its offset inside the image lies from 1 up to 2:
    // a left edge at 10.25 gives origin 9 and offset 1.25.
    const QPoint origin(int(std::floor(pixels.left())) - 1, int(std::floor(pixels.top())) - 1);
    AssetImageService& service = *appContext().images;
    // The key holds the offset within the image, not the place on the canvas, so lanes at the same
    // pixel fraction share one image. The brush is not in the key: its gradient must follow from
    // height and tail alone, and a brush that varied in another way would need its own entry here.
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
            // Combined with the translation already set, this maps a point through the canvas
            // transform first and then shifts it by the origin, so the line is rasterised at the
            // same pixel fraction as on the canvas.
            p.setTransform(device, true);
            p.fillRect(line, brush);
        }
        found = AssetImageService::Picture{image, {}, {}};
        service.insert(key, *found);
    }
    canvas.save();
    // The image is already in device pixels, so it is placed with the transform reset.
    canvas.resetTransform();
    RasterRuns::blendImage(canvas, origin, found->image, shownRows);
    canvas.restore();
}

} // namespace

void NoteHighwayField::drawLanes(QPainter& canvas) const
{
    const NoteHighwayFrame& f = m_frame;
    // Before its first stop the gradient holds that stop's colour, so the line is even up to the
    // last `t` units and fades to clear across them.
    QLinearGradient gradient(0.0, f.y0 + f.h - f.t, 0.0, f.y0 + f.h);
    gradient.setColorAt(0.0, QColor::fromRgba(kLaneLine));
    gradient.setColorAt(1.0, QColor::fromRgba(0x00FFFFFF));
    const QBrush laneBrush(gradient);
    for (int k = 0; k < 8; ++k)
    {
        const double x = f.x0 + kLaneWidth * k + kLaneWidth / 2;
        drawLaneLine(canvas, x, f.y0, f.h, f.t, laneBrush, m_in.shownRows);
        const NoteHit* hit = f.laneHit[k];
        if (!hit)
        {
            continue;
        }
        // The share of the field's height the streak starts with. A judgement other than those
        // below keeps 0, which leaves a 1.5 by 1.5 square at the target row.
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
        // The streak shrinks as the hit's progress rises: with a field 600 high, a perfect hit at
        // progress 0.5 reaches 600 * 0.5 * 0.5 = 150 units.
        RasterRuns::fillRect(canvas, QRectF(x - 0.75, f.y0 - 0.75, 1.5, length + 1.5), judgementColour(*hit));
    }
}

void NoteHighwayField::drawBands(QPainter& canvas) const
{
    const NoteHighwayFrame& f = m_frame;
    // Only the far fade needs a layer of its own: what lies nearer is
    // composited the same drawn straight onto the canvas.
    const double fadeTop = f.y0 + f.h - f.t / 4;
    const QTransform device = canvas.transform();
    const QList<Band> bands = beatBands(f.scroll, f.b, std::max(1, m_in.beatUnit), f.h);
    // Used for both the near canvas and the far layer. Each shows only its own part, so a bar
    // across the fade's top is completed by the two together.
    const auto drawBars = [&](QPainter& p)
    {
        if (!m_in.barStartTimes)
        {
            return;
        }
        p.setPen(QPen(QColor::fromRgba(kBarLine), 3.0));
        for (const double t : *m_in.barStartTimes)
        {
            const double barY = f.y(t);
            // Half open: a bar exactly on the target row is drawn, one exactly at the far end is
            // not.
            if (barY >= f.y0 && barY < f.y0 + f.h)
            {
                p.drawLine(QPointF(f.x0, barY), QPointF(f.x0 + kFieldWidth, barY));
            }
        }
    };
    // The bands drawn straight lie over the shadow's flat tint.
    const QRectF nearClip(f.x0 - 2, f.y0 - 2, kFieldWidth + 4, fadeTop - f.y0 + 2);
    // Asked before the clip below is set, since writableImage() refuses a clipped canvas.
    QImage* image = m_scratch && m_in.canvasClear ? writableImage(canvas) : nullptr;
    canvas.save();
    canvas.setClipRect(nearClip);
    // A false return means nothing has been drawn yet, so filling each band here cannot blend it
    // twice.
    if (!image || !copyBandRows(canvas, *image, bands, nearClip))
    {
        for (const Band& band : bands)
        {
            fillTintedBand(canvas, band);
        }
    }
    drawBars(canvas);
    canvas.restore();

    // The square root of the area scale: a uniform scale of 2 has determinant 4 and gives 2.
    const double scale = std::sqrt(std::fabs(device.determinant()));
    const QRectF strip(f.x0 - 2, fadeTop, kFieldWidth + 4, f.y0 + f.h + 2 - fadeTop);
    const QSize size = (strip.size() * scale).toSize() + QSize(1, 1);
    NoteHighwayScratch own;
    NoteHighwayScratch& scratch = m_scratch ? *m_scratch : own;
    // The layer is reallocated only when its size changes, so it still holds the last frame and
    // has to be cleared below.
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
        // Bands wholly outside the layer leave it as it is.
        const QTransform toLayer = layer.transform();
        for (const Band& band : bands)
        {
            const QRectF rect(f.x0, band.top, kFieldWidth, band.bottom - band.top);
            const QRectF pixels = toLayer.mapRect(rect);
            if (pixels.bottom() > 0.0 && pixels.top() < scratch.layer.height())
            {
                // The plain colour, without the tint mixed in: this layer is blended over the
                // canvas and whatever shadow is there.
                RasterRuns::fillRect(layer, rect, QColor::fromRgba(band.odd ? kBandOdd : kBandEven));
            }
        }
        drawBars(layer);
    }
    // The layer fades out linearly from the fade's top to the far end: each
    // row is laid on the canvas at the opacity the fade leaves it, taken at
    // the row's centre.
    canvas.save();
    const QPointF origin = device.map(strip.topLeft());
    canvas.resetTransform();
    // The fade's length in layer rows. With t = 80 and scale 2 it is 80 / 4 * 2 = 40: row 0 keeps
    // 1 - 0.5 / 40 = 0.9875, row 39 keeps 0.0125, and row 40 ends the loop.
    const double fadeRows = (f.y0 + f.h - fadeTop) * scale;
    const double opacity = canvas.opacity();
    for (int row = 0; row < scratch.layer.height(); ++row)
    {
        const double kept = 1.0 - std::clamp((row + 0.5) / fadeRows, 0.0, 1.0);
        if (kept <= 0.0)
        {
            break;
        }
        // A row laid between device rows touches both.
        const double at = origin.y() + row;
        if (!rowShown(m_in.shownRows, int(std::floor(at))) && !rowShown(m_in.shownRows, int(std::ceil(at))))
        {
            continue;
        }
        // Multiplied by the opacity the canvas came with, so a caller's own opacity still applies.
        canvas.setOpacity(opacity * kept);
        canvas.drawImage(QPointF(origin.x(), origin.y() + row), scratch.layer,
                         QRectF(0.0, row, scratch.layer.width(), 1.0));
    }
    canvas.restore();
}

void NoteHighwayField::fillTintedBand(QPainter& p, const Band& band) const
{
    const NoteHighwayFrame& f = m_frame;
    // The blurred edges of the shadow lie under the outer strips; the
    // middle takes the shadow's flat tint into its colour.
    const QColor plain = QColor::fromRgba(band.odd ? kBandOdd : kBandEven);
    const double inner = kShadowMargin;
    RasterRuns::fillRect(p, QRectF(f.x0, band.top, inner, band.bottom - band.top), plain);
    const QRectF middle = bandMiddle(f.x0, band);
    // The pixels to overwrite are worked out from the painter's own transform, so this serves the
    // canvas and the images copyBandRows() prepares alike.
    fillMiddle(p, middle, tintedBandColour(band.odd ? kBandOdd : kBandEven),
               bandMiddlePixels(p.transform(), middle));
    RasterRuns::fillRect(p, QRectF(f.x0 + kFieldWidth - inner, band.top, inner, band.bottom - band.top),
                         plain);
}

void NoteHighwayField::fillTintedRows(QPainter& p, const QTransform& device, const Band& band, int from,
                                      int to) const
{
    const NoteHighwayFrame& f = m_frame;
    // Each fill's part on those rows, as a fill split on whole device rows
    // draws it.
    const auto fill = [&](const QRectF& rect, const QColor& colour)
    {
        const QRectF d = device.mapRect(rect);
        // Cutting at the row limits while keeping the band's fractional edge preserves its
        // coverage: a band starting at 10.3, filled on rows [10, 11), gives a rectangle from 10.3
        // to 11, so 70 percent of that row.
        const double top = std::max(d.top(), double(from));
        const double bottom = std::min(d.bottom(), double(to));
        if (top < bottom)
        {
            p.fillRect(QRectF(d.left(), top, d.width(), bottom - top), colour);
        }
    };
    const QColor plain = QColor::fromRgba(band.odd ? kBandOdd : kBandEven);
    const double inner = kShadowMargin;
    fill(QRectF(f.x0, band.top, inner, band.bottom - band.top), plain);
    fill(bandMiddle(f.x0, band), tintedBandColour(band.odd ? kBandOdd : kBandEven));
    fill(QRectF(f.x0 + kFieldWidth - inner, band.top, inner, band.bottom - band.top), plain);
}

bool NoteHighwayField::copyBandRows(QPainter& canvas, QImage& image, const QList<Band>& bands,
                                    const QRectF& clip) const
{
    const NoteHighwayFrame& f = m_frame;
    NoteHighwayScratch& kept = *m_scratch;
    const QTransform device = canvas.transform();
    // The rows come from the kept shadow and are written at the same pixel positions, so the
    // shadow must match the image's size and have been made for this very transform.
    if (device.type() > QTransform::TxScale || device.m11() <= 0.0 || device.m22() <= 0.0 ||
        kept.shadow.size() != image.size() || kept.shadowDevice != device)
    {
        return false;
    }
    // The device rows wholly inside the clip, and the columns the bands can
    // reach.
    const QRectF clipPixels = device.mapRect(clip);
    // Rounded inwards, so rows the clip cuts are left to the partial fills: a clip from 9.4 to
    // 300.6 gives rows 10 to 299.
    const int rowsFrom = std::max(0, int(std::ceil(clipPixels.top())));
    const int rowsTo = std::min(image.height(), int(std::floor(clipPixels.bottom())));
    const QRectF field = device.mapRect(QRectF(f.x0, f.y0, kFieldWidth, f.h));
    const int left = std::max(0, int(std::floor(field.left())) - 1);
    const int right = std::min(image.width(), int(std::ceil(field.right())) + 1);
    if (rowsFrom >= rowsTo || left >= right)
    {
        return false;
    }
    const QRect copied(QPoint(left, rowsFrom), QPoint(right - 1, rowsTo - 1));
    // A row wholly inside a band shows what it shows inside any band of its
    // colour: drawn once per size and transform over the shadow as the
    // canvas has it, one band of each colour over the whole field.
    const QList<double> key{f.x0, f.y0, f.h, clip.bottom(), double(kept.shadow.cacheKey())};
    const Band covering{clip.top(), f.y0 + f.h, false};
    // The shadow's cache key is part of the key because it changes when the image is altered, so a
    // redrawn shadow forces new rows. The clip's bottom stands for the start of the fade; its
    // other sides follow from x0 and y0.
    if (kept.bandRowsKey != key || kept.bandRowsDevice != device)
    {
        for (const bool odd : {false, true})
        {
            // A deep copy, so the bands are painted over the shadow without spoiling the kept one.
            QImage drawn = kept.shadow.copy();
            {
                QPainter p(&drawn);
                p.setRenderHints(canvas.renderHints());
                p.setTransform(device);
                p.setClipRect(clip);
                fillTintedBand(p, Band{covering.top, covering.bottom, odd});
            }
            // Cut to the copied area: canvas row y is row y - rowsFrom here, and canvas column
            // `left` is column 0.
            kept.bandRows[odd ? 1 : 0] = drawn.copy(copied);
        }
        kept.bandRowsKey = key;
        kept.bandRowsDevice = device;
    }
    // Where the middle is written whole, its pixels are one colour.
    const QRect middle = bandMiddlePixels(device, bandMiddle(f.x0, covering)).intersected(copied);
    auto* bits =
        reinterpret_cast<quint32*>(const_cast<uchar*>(image.constBits())); // not detached while painted
    // The stride in pixels of four bytes; writableImage() has already settled the format.
    const qsizetype stride = image.bytesPerLine() / 4;
    // Replaces pixels without blending. The stored rows already contain the shadow, so the result
    // matches a blend only where the canvas held nothing but that shadow.
    const auto copyRows = [&](const Band& band, int from, int to)
    {
        const QImage& rows = kept.bandRows[band.odd ? 1 : 0];
        // Columns from `left`.
        const int count = right - left;
        const int middleFrom = middle.left() - left;
        const int middleTo = middle.right() + 1 - left;
        for (int y = from; y < to; ++y)
        {
            if (!rowShown(m_in.shownRows, y))
            {
                continue;
            }
            const auto* in = reinterpret_cast<const quint32*>(rows.constScanLine(y - rowsFrom));
            quint32* out = bits + y * stride + left;
            // When no pixels are written whole, `middle` is a null rectangle with bottom -1, so
            // each row takes this branch and the column offsets above go unused.
            if (y < middle.top() || y > middle.bottom())
            {
                std::copy(in, in + count, out);
                continue;
            }
            std::copy(in, in + middleFrom, out);
            // A fill needs no reads from the stored row, beyond the one pixel that gives the
            // colour.
            std::fill(out + middleFrom, out + middleTo, in[middleFrom]);
            std::copy(in + middleTo, in + count, out + middleTo);
        }
    };
    // The rows a band covers only in part are filled as drawBands() fills
    // them, band after band.
    struct Partial
    {
        const Band* band;
        int from;
        int to;
    };
    // Holds pointers into `bands`, which must stay unchanged until the fills below are done. Up to
    // two entries a band; beyond 32 the array moves to the heap.
    QVarLengthArray<Partial, 32> partial;
    for (const Band& band : bands)
    {
        const QRectF pixels = device.mapRect(QRectF(f.x0, band.top, kFieldWidth, band.bottom - band.top));
        // Touched rows are rounded outwards and inside rows inwards. A band from 100.4 to 180.7
        // touches rows [100, 181) and holds [101, 180): those are copied, and rows 100 and 180 are
        // filled as partial ones.
        const int touchedFrom = std::max(int(std::floor(pixels.top())), int(std::floor(clipPixels.top())));
        const int touchedTo = std::min(int(std::ceil(pixels.bottom())), int(std::ceil(clipPixels.bottom())));
        const int insideFrom = std::max(int(std::ceil(pixels.top())), rowsFrom);
        const int insideTo = std::min(int(std::floor(pixels.bottom())), rowsTo);
        // Either the band is too thin to hold a whole row or it lies outside the copied rows. Past
        // the clip its touched range comes out reversed and is skipped below.
        if (insideFrom >= insideTo)
        {
            partial.append({&band, touchedFrom, touchedTo});
            continue;
        }
        copyRows(band, insideFrom, insideTo);
        partial.append({&band, touchedFrom, insideFrom});
        partial.append({&band, insideTo, touchedTo});
    }
    canvas.save();
    // fillTintedRows() works in device pixels. The clip set by drawBands() stays in force when the
    // transform is reset.
    canvas.resetTransform();
    for (const Partial& rows : partial)
    {
        if (rows.from < rows.to)
        {
            fillTintedRows(canvas, device, *rows.band, rows.from, rows.to);
        }
    }
    canvas.restore();
    return true;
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
    // Rows from clearBelow on, counted away from the target row, have shadow under them and must
    // be blended. With clearBelow at 150, a band from 100.4 to 180.7 is written on rows 101 to
    // 149. For a band wholly beyond it, max() brings the bottom back to the top and the result is
    // empty.
    const double bottom = std::min(std::floor(d.bottom()), std::max(top, clearBelow));
    const double left = std::ceil(d.left());
    const double right = std::floor(d.right());
    // Written as negated comparisons so that a NaN coordinate also ends here, before the
    // conversion to int.
    if (!(top < bottom) || !(left < right))
    {
        return {};
    }
    return QRect(int(left), int(top), int(right - left), int(bottom - top));
}

// The rectangles may overlap and are not cut to the canvas; the canvas size serves only to check
// the kept shadow.
QList<QRect> NoteHighwayField::wholePixels(const QTransform& device, QSize canvasPixels) const
{
    const NoteHighwayFrame& f = m_frame;
    QList<QRect> whole;
    if (device.type() > QTransform::TxScale || device.m11() <= 0.0 || device.m22() <= 0.0)
    {
        return whole;
    }
    // The kept shadow's parts are copied whole, clear pixels and all.
    if (m_in.canvasClear &&
        NoteHighwayFieldShadow(f, m_scratch, m_in.canvasClear).keptFits(device, canvasPixels))
    {
        whole.append(m_scratch->shadowParts);
    }
    // The near background is opaque: its inner pixels, a pixel in from its
    // edges, are its colour whatever lay under them.
    const QRectF near = device.mapRect(QRectF(f.x0, -f.h, kFieldWidth, f.y0 + f.h));
    // Both corners are inclusive. Edges at 10.3 and 50.6 enclose the whole pixels 11 to 49, and
    // one less on each side leaves 12 to 48.
    const QRect nearInside(QPoint(int(std::ceil(near.left())) + 1, int(std::ceil(near.top())) + 1),
                           QPoint(int(std::floor(near.right())) - 2, int(std::floor(near.bottom())) - 2));
    if (nearInside.isValid())
    {
        whole.append(nearInside);
    }
    // The same arguments as in drawBands(), so the rectangles belong to the bands it draws. Off a
    // clear canvas each middle is empty and adds nothing.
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
    // Divides by beatUnit, so callers pass at least 1.
    const double bb = beatHeight / beatUnit * 4.0;
    for (int i = beatUnit + 4; i >= 0; --i)
    {
        // c numbers the bands from scroll 0. With bb = 100 and scroll = 250, i = 0 gives ceil(1.5)
        // = 2, the band that covers the target row, and higher i give the bands beyond it.
        const double c = std::ceil(scroll / bb + i - 1);
        const double top = c * bb - scroll + y0;
        const double bottom = std::min(top + bb, y0 + height);
        // Wholly before the target row, which happens for i = 0 when the scroll is an exact
        // multiple of bb.
        if (bottom <= y0)
        {
            continue;
        }
        // Parity comes from the band's own number, so a band keeps its colour while it scrolls.
        // Without fabs() an odd negative number would give -1 and count as even.
        const bool odd = std::fmod(std::fabs(c), 2.0) == 1.0;
        // The top is clamped to the field. A band starting past the far end stays in the list with
        // no height, so users of the list must cope with empty bands.
        bands.append({std::clamp(top, y0, y0 + height), bottom, odd});
    }
    return bands;
}

} // namespace kadenzo
