/*
 * Turns a judged hit and its progress into a small shape description, then paints that shape
 * either directly or through a cached image. The direct entry point uses the exact progress. The
 * cached one rounds progress to a step, looks up an image by everything that affects its pixels,
 * renders it on a miss and blends it at a whole-pixel position. Both use the same shape and
 * painting helpers, so a cached image differs from direct painting at that step only by rounding.
 */
#include "utils/painters/note_hit_effects.h"

#include "models/classes/note_hit.h"
#include "utils/context/app_context.h"
#include "utils/images/asset_image_service.h"
#include "utils/painters/note_highway_gems.h"
#include "utils/painters/note_highway_paint.h"
#include "utils/painters/note_highway_painter.h"
#include "utils/painters/raster_runs.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <optional>

namespace kadenzo
{

using namespace NoteHighwayPaint;

namespace
{

// What one frame of a hit's effect draws, worked out from its progress.
struct EffectShape
{
    QPointF at;       // the gem's origin: the target, shifted for an early or late hit
    QSizeF size;      // the gem, grown for a perfect hit
    double depth = 0; // the gem's depth on the canvas
    QRgb inner = 0;   // the gradient's centre and rim
    QRgb outer = 0;
    int crossAlpha = 0; // a missed note's cross, else 0
};

// Expects progress already within 0 to 1 and a height other than zero, since the depth divides by
// it.
EffectShape shapeOf(const NoteHit& hit, double t, QPointF target, double height)
{
    const double w = NoteHighwayPainter::kGemWidth;
    const double h = NoteHighwayPainter::kGemHeight;
    EffectShape shape;
    const QColor colour = withAlpha(judgementColour(hit), int(std::floor(255.0 * (1.0 - t))));
    double d = 0.0;
    if (hit.timingAccuracy == TimingAccuracy::early)
    {
        // Canvas y grows downwards, so an early hit sits a quarter lane below the target and a
        // late one above it. A late hit in wait mode stays on the target.
        d = kLaneWidth / 4;
    }
    else if (hit.timingAccuracy == TimingAccuracy::late && !hit.isWaitModeHit)
    {
        d = -kLaneWidth / 4;
    }
    // A perfect hit starts 5 units larger and shrinks evenly: 2.5 units are left at t = 0.5.
    const double grow = hit.timingAccuracy == TimingAccuracy::perfect ? 5.0 * (1.0 - t) : 0.0;
    shape.at = target + QPointF(0.0, d);
    shape.size = QSizeF(w + grow, h + grow);
    shape.depth = shape.at.y() / height;
    // Full opacity lasts for the first quarter, then falls linearly to 0: t = 0.625 gives 255 * (1
    // - 0.5), floored to 127.
    const int m = t < 0.25 ? 255 : int(std::floor(255.0 * (1.0 - (t - 0.25) / 0.75)));
    // Both kinds pass the fading judgement colour to the gem's paint, but only a missed note also
    // gets a cross.
    const bool wrong =
        hit.timingAccuracy == TimingAccuracy::missed || hit.timingAccuracy == TimingAccuracy::misplayed;
    const QBrush paint =
        NoteHighwayGems::createNotePaint(hit.midi, wrong ? std::optional<QColor>(colour) : std::nullopt, m,
                                         shape.size, nullptr, QColor::fromRgba(hit.color));
    // Only the end colours are kept, to be put on a gradient of this effect's own. The brush must
    // be a gradient one, as gradient() is null for other brushes.
    const QGradientStops stops = paint.gradient()->stops();
    shape.inner = stops.constFirst().second.rgba();
    shape.outer = stops.constLast().second.rgba();
    if (hit.timingAccuracy == TimingAccuracy::missed)
    {
        shape.crossAlpha = std::clamp(int(std::floor(255.0 * (1.0 - t))), 0, 255);
    }
    return shape;
}

// Draws `shape` around its origin `at` (the painter's own transform
// applied).
void paintShape(QPainter& canvas, const EffectShape& shape, int lane)
{
    canvas.save();
    canvas.translate(shape.at);
    canvas.scale(0.95, 1.0);
    canvas.setPen(Qt::NoPen);
    const QSizeF& size = shape.size;
    // The gradient is centred left of and below the origin. Beyond its radius, half the shorter
    // side, padding continues the outer colour to the gem's edge.
    QRadialGradient gradient(QPointF(-0.1 * size.width(), 0.25 * size.height()),
                             std::min(size.width(), size.height()) / 2.0);
    gradient.setColorAt(0.0, QColor::fromRgba(shape.inner));
    gradient.setColorAt(1.0, QColor::fromRgba(shape.outer));
    gradient.setSpread(QGradient::PadSpread);
    canvas.setBrush(gradient);
    canvas.drawPath(NoteHighwayGems::createNotePath(size.width(), size.height(), shape.depth,
                                                    NoteHighwayPainter::lanePosition(lane)));
    if (shape.crossAlpha > 0)
    {
        const double l = kLaneWidth / 10;
        canvas.setPen(QPen(withAlpha(kCross, shape.crossAlpha), 1.5));
        canvas.drawLine(QPointF(-l, 2 - l), QPointF(l, 2 + l));
        canvas.drawLine(QPointF(l, 2 - l), QPointF(-l, 2 + l));
    }
    canvas.restore();
}

// The canvas area `shape` can cover, around its origin.
QRectF localBounds(const EffectShape& shape, int lane)
{
    const double l = kLaneWidth / 10;
    // The control points enclose the curves, so this rectangle may be larger than the gem but does
    // not cut it.
    const QRectF gem = NoteHighwayGems::createNotePath(shape.size.width(), shape.size.height(), shape.depth,
                                                       NoteHighwayPainter::lanePosition(lane))
                           .controlPointRect();
    const QRectF cross(-l - 1.0, 2 - l - 1.0, 2 * l + 2.0, 2 * l + 2.0);
    return QTransform::fromScale(0.95, 1.0).mapRect(gem).united(cross);
}

} // namespace

void NoteHitEffects::paint(QPainter& canvas, const NoteHit& hit, double t, int lane, QPointF target,
                           double height)
{
    paintShape(canvas, shapeOf(hit, std::clamp(t, 0.0, 1.0), target, height), lane);
}

void NoteHitEffects::draw(QPainter& canvas, const NoteHit& hit, double t, int lane, QPointF target,
                          double height)
{
    // Rounding lets nearby frames share an image: t = 0.37 gives 23.68, so step 24 and progress
    // 0.375.
    const double step = std::round(std::clamp(t, 0.0, 1.0) * kSteps) / kSteps;
    const EffectShape shape = shapeOf(hit, step, target, height);
    const QTransform device = canvas.transform();
    if (device.type() > QTransform::TxScale || device.m11() <= 0.0 || device.m22() <= 0.0)
    {
        paintShape(canvas, shape, lane);
        return;
    }
    // The image is drawn on the canvas' own pixel grid: its place within a
    // pixel is part of its key.
    const QPointF place = device.map(shape.at);
    // Floor keeps the fraction at 0 or above even left of or above the canvas: x = -0.25 gives
    // whole -1 and fx 0.75.
    const QPoint whole(int(std::floor(place.x())), int(std::floor(place.y())));
    const double fx = place.x() - whole.x();
    const double fy = place.y() - whole.y();
    const float sx = float(device.m11());
    const float sy = float(device.m22());
    const float width = float(shape.size.width());
    const float depth = float(shape.depth);
    // Progress enters through the colours, width and cross alpha. Height needs no entry of its
    // own, because it grows by the same amount as the width.
    const QByteArray key = spriteKey("hit:", sx, sy, float(fx), float(fy), width, depth, shape.inner,
                                     shape.outer, shape.crossAlpha, lane);
    AssetImageService& service = *appContext().images;
    std::optional<AssetImageService::Picture> sprite = service.find(key);
    if (!sprite)
    {
        // Around the origin, a pixel more on each side for the edges.
        const QRectF pixels =
            QTransform::fromScale(device.m11(), device.m22()).mapRect(localBounds(shape, lane));
        // The right and bottom get one pixel more than the left and top, because the fraction
        // shifts the drawing that way by up to a pixel. Bounds of -20.3 to 20.3 give origin 23 and
        // width 23 + 21 + 3 = 47.
        const QPoint origin(int(std::ceil(-pixels.left())) + 2, int(std::ceil(-pixels.top())) + 2);
        const QSize size(origin.x() + int(std::ceil(pixels.right())) + 3,
                         origin.y() + int(std::ceil(pixels.bottom())) + 3);
        AssetImageService::Picture made;
        made.image = QImage(size, QImage::Format_ARGB32_Premultiplied);
        made.image.fill(Qt::transparent);
        made.origin = origin;
        {
            QPainter p(&made.image);
            p.setRenderHint(QPainter::Antialiasing);
            p.translate(origin.x() + fx, origin.y() + fy);
            p.scale(device.m11(), device.m22());
            EffectShape local = shape;
            // The painter already stands at the origin, so the position is cleared. The depth was
            // worked out from the real position and must stay.
            local.at = QPointF();
            paintShape(p, local, lane);
        }
        // When the service does not take the image, this frame is painted directly.
        if (!service.insert(key, made))
        {
            paintShape(canvas, shape, lane);
            return;
        }
        sprite = std::move(made);
    }
    canvas.save();
    canvas.resetTransform();
    // The image's origin pixel lands on the whole pixel; the fraction is already in the rendering.
    RasterRuns::blendImage(canvas, whole - sprite->origin.toPoint(), sprite->image);
    canvas.restore();
}

} // namespace kadenzo
