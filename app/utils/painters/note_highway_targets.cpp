/*
 * Draws one target oval per lane, then the effect of a lane's hit on top. Under a plain positive
 * scale the row is copied from one cached pair of images, rendered again when the transform, place
 * or glow changes; otherwise the same helpers paint straight onto the canvas. Both routes share
 * one oval function, so their geometry agrees. Ovals must go down before rims, because the overlay
 * mixes each rim with the colour already beneath it.
 */
#include "utils/painters/note_highway_targets.h"

#include "utils/painters/note_highway_frame.h"
#include "utils/painters/note_highway_gems.h"
#include "utils/painters/note_highway_paint.h"
#include "utils/painters/note_highway_painter.h"
#include "utils/painters/note_hit_effects.h"
#include "utils/painters/raster_runs.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kadenzo
{

using namespace NoteHighwayPaint;

namespace
{

// The row of targets, drawn once per place and scale into device-pixel
// images on the same pixel grid as the canvas and then copied: the ovals
// (with their glow) over the canvas, and their rims apart, laid on with an
// overlay.
struct TargetRowSprites
{
    QTransform device;
    double x0 = 0.0;
    double y0 = 0.0;
    bool glow = false;
    QPoint origin;
    QImage ovals;
    QImage rims;
    QList<QRect> rimBoxes; // each lane's rim, in image pixels
};

// The oval is centred on its lane and one unit below y0. Lane 0 has its centre at x0 + kLaneWidth
// / 2.
QRectF targetOval(double x0, double y0, int lane)
{
    const double w = NoteHighwayPainter::kGemWidth;
    const double h = NoteHighwayPainter::kGemHeight;
    const double xk = x0 + NoteHighwayPainter::kLaneWidth * lane + NoteHighwayPainter::kLaneWidth / 2;
    return QRectF(xk - (w - 0.3) / 2, y0 + 1 - (h - 3) / 2, w - 0.3, h - 3);
}

void drawTargetOvals(QPainter& p, double x0, double y0, bool glow)
{
    for (int k = 0; k < 8; ++k)
    {
        const QRectF oval = targetOval(x0, y0, k);
        if (glow)
        {
            p.setBrush(Qt::NoBrush);
            for (int i = 0; i < 20; ++i)
            {
                // Each outline lies a seventh of a unit further out and is fainter: i = 0 sits on
                // the oval at alpha 255, i = 19 about 2.7 units out at alpha 255 - 242 = 13. A pen
                // width of zero stays one pixel wide at every scale.
                const double grow = i / 7.0;
                p.setPen(QPen(withAlpha(kGlow, 255 - (i * 255) / 20), 0.0));
                p.drawEllipse(oval.adjusted(-grow, -grow, grow, grow));
            }
            p.setPen(Qt::NoPen);
            p.setBrush(QColor::fromRgba(kGlow));
            p.drawEllipse(oval);
            // At alpha 200 of 255 about a fifth of the green below still shows through.
            p.setBrush(withAlpha(kTarget, 200));
            p.drawEllipse(oval);
        }
        else
        {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor::fromRgba(kTarget));
            p.drawEllipse(oval);
        }
    }
}

void drawTargetRims(QPainter& p, double x0, double y0)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor::fromRgba(kLaneLine), 2.0));
    for (int k = 0; k < 8; ++k)
    {
        p.drawEllipse(targetOval(x0, y0, k).adjusted(-0.9, -0.9, 0.9, 0.9));
    }
}

// One row is kept for all callers, so alternating between two places or scales renders it each
// time. The returned reference is to that shared row, which the next miss overwrites.
const TargetRowSprites& targetRowSprites(const QTransform& device, double x0, double y0, bool glow)
{
    static TargetRowSprites cached;
    if (!cached.ovals.isNull() && cached.device == device && cached.x0 == x0 && cached.y0 == y0 &&
        cached.glow == glow)
    {
        return cached;
    }
    cached.device = device;
    cached.x0 = x0;
    cached.y0 = y0;
    cached.glow = glow;
    // The first and last lanes bound the row. The margin of 6 units holds the outermost glow ring,
    // about 2.7 units out, and the rims.
    const QRectF row = targetOval(x0, y0, 0).united(targetOval(x0, y0, 7)).adjusted(-6.0, -6.0, 6.0, 6.0);
    const QRectF pixels = device.mapRect(row);
    cached.origin = QPoint(int(std::floor(pixels.left())), int(std::floor(pixels.top())));
    // Partly covered pixels count as whole: edges at 10.4 and 50.2 give origin 10 and width 51 -
    // 10 + 1 = 42.
    const QSize size(int(std::ceil(pixels.right())) - cached.origin.x() + 1,
                     int(std::ceil(pixels.bottom())) - cached.origin.y() + 1);
    const auto render = [&](QImage& image, const std::function<void(QPainter&)>& draw)
    {
        image = QImage(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(-cached.origin);
        // Combined with the translation, so points pass through the canvas transform first and
        // then move by whole pixels, which keeps the edges' subpixel positions.
        p.setTransform(device, true);
        draw(p);
    };
    render(cached.ovals, [&](QPainter& p) { drawTargetOvals(p, x0, y0, glow); });
    render(cached.rims, [&](QPainter& p) { drawTargetRims(p, x0, y0); });
    cached.rimBoxes.clear();
    for (int k = 0; k < 8; ++k)
    {
        // A 2-unit pen on an oval grown by 0.9 reaches 1.9 units out, just inside this box.
        const QRectF rim = device.mapRect(targetOval(x0, y0, k).adjusted(-2.0, -2.0, 2.0, 2.0));
        cached.rimBoxes.append(QRect(QPoint(int(std::floor(rim.left())), int(std::floor(rim.top()))),
                                     QPoint(int(std::ceil(rim.right())), int(std::ceil(rim.bottom()))))
                                   .translated(-cached.origin)
                                   .intersected(cached.rims.rect()));
    }
    return cached;
}

} // namespace

// Only references are stored: the inputs and the frame must outlive this object.
NoteHighwayTargets::NoteHighwayTargets(const NoteHighwayPainterInputs& inputs, const NoteHighwayFrame& frame)
    : m_in(inputs), m_frame(frame)
{
}

void NoteHighwayTargets::draw(QPainter& canvas) const
{
    const NoteHighwayFrame& f = m_frame;
    const QTransform device = canvas.transform();
    // Rotation, shear and mirroring take the direct route below.
    if (device.type() <= QTransform::TxScale && device.m11() > 0.0 && device.m22() > 0.0)
    {
        const TargetRowSprites& sprites = targetRowSprites(device, f.x0, f.y0, m_in.showTargetGlow);
        canvas.save();
        canvas.resetTransform();
        // Mostly clear: blended straight in, skipping its clear pixels.
        RasterRuns::blendImage(canvas, sprites.origin, sprites.ovals);
        if (!m_in.showTargetGlow)
        {
            // The rims laid on with an overlay, each over its own box only.
            canvas.setCompositionMode(QPainter::CompositionMode_Overlay);
            for (const QRect& box : sprites.rimBoxes)
            {
                canvas.drawImage(sprites.origin + box.topLeft(), sprites.rims, box);
            }
        }
        canvas.restore();
    }
    else
    {
        drawTargetOvals(canvas, f.x0, f.y0, m_in.showTargetGlow);
        if (!m_in.showTargetGlow)
        {
            canvas.save();
            canvas.setCompositionMode(QPainter::CompositionMode_Overlay);
            drawTargetRims(canvas, f.x0, f.y0);
            canvas.restore();
        }
    }
    // The hit effects stay within their lanes: drawn after every target.
    for (int k = 0; k < 8; ++k)
    {
        if (const NoteHit* hit = f.laneHit[k])
        {
            NoteHitEffects::draw(canvas, *hit, progress(*hit), k,
                                 QPointF(f.x0 + kLaneWidth * k + kLaneWidth / 2, f.y0), f.h);
        }
    }
}

} // namespace kadenzo
