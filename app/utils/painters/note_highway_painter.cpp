/*
 * Paints a frame back to front, and does the work around it: clearing a reused canvas, and making
 * gem images ahead of time. paint() derives one NoteHighwayFrame from the inputs and the size and
 * hands it to every part, so that they all share the same measures. Later parts cover earlier
 * ones, so the order of the calls is the stacking order. drawNotes() has to come before
 * drawChordLines() on the same NoteHighwayGems, as it collects the chords that the lines join.
 */
#include "utils/painters/note_highway_painter.h"

#include "utils/painters/note_gem_sprites.h"
#include "utils/painters/note_highway_field.h"
#include "utils/painters/note_highway_field_shadow.h"
#include "utils/painters/note_highway_frame.h"
#include "utils/painters/note_highway_gems.h"
#include "utils/painters/note_highway_notices.h"
#include "utils/painters/note_highway_paint.h"
#include "utils/painters/note_highway_targets.h"
#include "utils/painters/raster_runs.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

#include <cmath>
#include <cstring>

namespace kadenzo
{

NoteHighwayPainter::NoteHighwayPainter(NoteHighwayPainterInputs inputs, NoteHighwayScratch* scratch)
    : m_in(std::move(inputs)), m_scratch(scratch)
{
}

NoteHighwayPainter::~NoteHighwayPainter() = default;

bool NoteHighwayPainter::shouldRepaint(const NoteHighwayPainter& previous) const
{
    if (m_in.displayTime != previous.m_in.displayTime)
    {
        return true;
    }
    const QList<NoteHit> empty;
    const QList<NoteHit>& a = m_in.hits ? *m_in.hits : empty;
    const QList<NoteHit>& b = previous.m_in.hits ? *previous.m_in.hits : empty;
    if (a.size() != b.size())
    {
        return false;
    }
    for (qsizetype i = 0; i < a.size(); ++i)
    {
        if (a.at(i).animation != b.at(i).animation || a.at(i).midi != b.at(i).midi ||
            a.at(i).timestamp != b.at(i).timestamp)
        {
            return false;
        }
    }
    return true;
}

double NoteHighwayPainter::timestampToY(double beatHeight, double scroll, double base, double beats)
{
    // A growing scroll moves a note toward smaller y. With a beat height of 100, a scroll of 50
    // and a base of 200, a note 3 beats in lies at 450.
    return beats * beatHeight - scroll + base;
}

void NoteHighwayPainter::clearStale(QPainter& canvas, const QList<QRect>& whole, const QList<bool>* shownRows)
{
    QImage* image = NoteHighwayField::writableImage(canvas);
    if (!image)
    {
        // Cleared whole, as the painter's device.
        canvas.save();
        canvas.resetTransform();
        canvas.setClipping(false);
        // Transparent blended over old pixels would leave them as they are; Source replaces them.
        canvas.setCompositionMode(QPainter::CompositionMode_Source);
        canvas.fillRect(QRect(0, 0, canvas.device()->width(), canvas.device()->height()), Qt::transparent);
        canvas.restore();
        return;
    }
    // What the frame writes whole anyway keeps its stale pixels until then.
    QRegion stale(image->rect());
    for (const QRect& rect : whole)
    {
        stale -= rect;
    }
    auto* bits = const_cast<uchar*>(image->constBits()); // not detached while painted
    const qsizetype stride = image->bytesPerLine();
    for (const QRect& part : stale)
    {
        for (int y = part.top(); y <= part.bottom(); ++y)
        {
            if (!NoteHighwayPaint::rowShown(shownRows, y))
            {
                continue;
            }
            // Counts on four bytes a pixel, where all zero is transparent: a part 20 wide from
            // column 10 clears bytes 40 to 119 of its row.
            std::memset(bits + y * stride + part.left() * 4, 0, std::size_t(part.width()) * 4);
        }
    }
}

qsizetype NoteHighwayPainter::prepareGems(const QTransform& device, QSizeF size) const
{
    const NoteHighwayFrame f(m_in, size);
    // A gem's image changes where its place crosses from one vertical step
    // to the next, or where its height or alpha step changes between: a
    // gem just each side of every place step meets each image.
    if (!(device.m22() > 0.0))
    {
        return 0;
    }
    // Place steps are whole steps of the device row (in canvas units of
    // the gem's anchor, `step`); a step changes half way between two.
    const double step = NoteGemSprites::placeStep(device);
    const double shift = device.dy() / device.m22();
    const double top = NoteHighwayGems::gemAnchor(0.0, f.y0, f.h).y();
    const double bottom = NoteHighwayGems::gemAnchor(0.0, f.y0 + f.h, f.h).y();
    // Widened so that the boundaries enclose both ends of the field. With step 0.5, shift 0, top
    // 10 and bottom 12, m runs from 19 to 24 and the boundaries from 9.75 to 12.25, which makes 12
    // rows.
    const double first = std::floor((top + shift) / step) - 1.0;
    const double last = std::ceil((bottom + shift) / step);
    // A thousandth of a step keeps each row off the boundary itself, where rounding could pick
    // either image.
    const double edge = step * 1e-3;
    QList<double> rows;
    rows.reserve(2 * qsizetype(last - first + 1.0));
    for (double m = first; m <= last; m += 1.0)
    {
        const double boundary = (m + 0.5) * step - shift;
        rows.append(NoteHighwayGems::rowOfAnchor(boundary - edge, f.h));
        rows.append(NoteHighwayGems::rowOfAnchor(boundary + edge, f.h));
    }
    return NoteGemSprites::prepare(device, NoteHighwayGems(m_in, f).gemsAlongLanes(rows), kPreparedGemBytes);
}

void NoteHighwayPainter::paint(QPainter& canvas, QSizeF size)
{
    const NoteHighwayFrame f(m_in, size);
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    if (m_in.canvasStale)
    {
        // Set before the shadow is built below, which is told through it that the canvas has been
        // cleared.
        m_in.canvasClear = true;
        clearStale(
            canvas,
            NoteHighwayField(m_in, f, m_scratch)
                .wholePixels(canvas.transform(), QSize(canvas.device()->width(), canvas.device()->height())),
            m_in.shownRows);
    }
    NoteHighwayFieldShadow(f, m_scratch, m_in.canvasClear, m_in.shownRows).draw(canvas);
    const NoteHighwayField field(m_in, f, m_scratch);
    // Ends at y0, since it starts at -h and is y0 + h high: for h = 800 and y0 = 200 it spans -800
    // to 200.
    RasterRuns::fillRect(canvas, QRectF(f.x0, -f.h, kFieldWidth, f.y0 + f.h),
                         QColor::fromRgba(NoteHighwayPaint::kNearBackground));
    field.drawBands(canvas);
    field.drawLanes(canvas);
    const NoteHighwayNotices notices(m_in, f);
    notices.drawStreak(canvas);
    notices.drawTempoNotice(canvas);
    notices.drawCountInImage(canvas);
    NoteHighwayGems gems(m_in, f);
    gems.drawHiHatLines(canvas);
    // Drawn between the two, so the targets cover the hi-hat lines and the gems pass over the
    // targets.
    NoteHighwayTargets(m_in, f).draw(canvas);
    gems.drawNotes(canvas);
    gems.drawChordLines(canvas);
    canvas.restore();
}

} // namespace kadenzo
