#include "utils/painters/note_highway_painter.h"

#include "utils/painters/note_highway_field.h"
#include "utils/painters/note_highway_frame.h"
#include "utils/painters/note_highway_gems.h"
#include "utils/painters/note_highway_notices.h"
#include "utils/painters/note_highway_paint.h"
#include "utils/painters/note_highway_targets.h"
#include "utils/painters/raster_runs.h"

#include <QPainter>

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
    return beats * beatHeight - scroll + base;
}

void NoteHighwayPainter::paint(QPainter& canvas, QSizeF size)
{
    const NoteHighwayFrame f(m_in, size);
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    const NoteHighwayField field(m_in, f, m_scratch);
    field.drawShadow(canvas);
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
    NoteHighwayTargets(m_in, f).draw(canvas);
    gems.drawNotes(canvas);
    gems.drawChordLines(canvas);
    canvas.restore();
}

} // namespace kadenzo
