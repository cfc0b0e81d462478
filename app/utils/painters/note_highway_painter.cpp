#include "utils/painters/note_highway_painter.h"

#include "models/play_along/session_hit_index.h"
#include "utils/painters/note_highway_index.h"
#include "utils/painters/note_highway_painter_frame.h"
#include "utils/painters/raster_runs.h"
#include "utils/text/percent_format.h"

#include <QLocale>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kadenzo
{

using namespace NoteHighwayPaint;

namespace
{

bool isRunning(const NoteHit& hit)
{
    return hit.animation && hit.animation->state() == QAbstractAnimation::Running;
}

bool isCompleted(const NoteHit& hit)
{
    return hit.animation && hit.animation->state() == QAbstractAnimation::Stopped &&
           hit.animation->currentTime() >= hit.animation->duration();
}

} // namespace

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

QList<NoteHighwayPainter::Band> NoteHighwayPainter::beatBands(double scroll, double beatHeight, int beatUnit,
                                                              double height)
{
    QList<Band> bands;
    const double y0 = targetRow(height);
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

QString NoteHighwayPainter::tempoChangeText(double bpm)
{
    return QStringLiteral("%1 BPM").arg(std::llround(bpm));
}

QString NoteHighwayPainter::guidedTempoText(double factor, const QString& locale)
{
    return formatPercent(factor, QLocale(locale));
}

int NoteHighwayPainter::noteAlpha(double y, double height, std::int64_t velocity)
{
    const double y0 = targetRow(height);
    int alpha = int(std::floor(255.0 * std::min((y0 + height - y) / tail(height), 1.0)));
    if (velocity < 80)
    {
        alpha /= 2;
    }
    return alpha;
}

double NoteHighwayPainter::y(const Frame& f, double time) const
{
    const double beats = m_in.secondsToBeats ? m_in.secondsToBeats(time) : 0.0;
    return timestampToY(f.b, f.scroll, f.y0, beats);
}

void NoteHighwayPainter::paint(QPainter& canvas, QSizeF size)
{
    Frame f;
    f.wc = size.width();
    f.h = size.height();
    f.x0 = f.wc / 2 - kFieldWidth / 2;
    f.s = visibleSpan(f.h);
    f.b = beatHeight(f.h);
    f.t = tail(f.h);
    f.y0 = targetRow(f.h);
    const auto toBeats = [this](double t) { return m_in.secondsToBeats ? m_in.secondsToBeats(t) : 0.0; };
    f.scroll = toBeats(m_in.displayTime) * f.b;
    if (m_in.countInBeat)
    {
        f.offset = (toBeats(m_in.songPosition) - toBeats(m_in.displayTime)) * f.b;
    }
    if (m_in.selectedSection)
    {
        f.section = true;
        f.s0 = m_in.selectedSection->timestamp;
        f.s1 = m_in.selectedSection->timestamp + m_in.selectedSection->duration;
    }
    std::optional<NoteHighwayIndex> ownIndex;
    const QList<Midi> noEvents;
    const QList<Midi>& events = m_in.songEvents ? *m_in.songEvents : noEvents;
    f.index = m_in.index;
    if (!f.index || !f.index->matches(events))
    {
        ownIndex.emplace(events);
        f.index = &*ownIndex;
    }
    if (f.section)
    {
        f.visible = f.index->halfOpenWindow(f.s0, f.s1);
    }
    else if (m_in.seeking)
    {
        f.visible = {0, f.index->playable().size()};
    }
    else
    {
        const double bpm = m_in.songBpmAt ? m_in.songBpmAt(m_in.songPosition) : 120.0;
        f.visible = f.index->window(m_in.songPosition - 1.0, m_in.songPosition + 6.0 * 60.0 / bpm);
    }

    // Only notes in the window are drawn: their times bound the hits that
    // can grey one.
    const auto& times = f.index->playableTimes();
    const bool anyVisible = f.visible.first < f.visible.second;
    const double firstTime = anyVisible ? times[f.visible.first] : 0.0;
    const double lastTime = anyVisible ? times[f.visible.second - 1] : -1.0;
    if (m_in.hits && m_in.hitIndex)
    {
        const QList<NoteHit>& hits = *m_in.hits;
        for (const qsizetype position : m_in.hitIndex->unsettled(hits))
        {
            const NoteHit& hit = hits.at(position);
            if (isRunning(hit) && hit.position >= 0 && hit.position < 8)
            {
                f.laneHit[hit.position] = &hit;
            }
        }
        if (anyVisible)
        {
            const auto [first, last] = m_in.hitIndex->matchedBetween(firstTime, lastTime);
            for (const SessionHitIndex::Entry* entry = first; entry != last; ++entry)
            {
                const NoteHit& hit = hits.at(entry->position);
                if (isCompleted(hit) && !f.completedByTime.contains(entry->time))
                {
                    f.completedByTime.insert(entry->time, &hit);
                }
            }
        }
    }
    else if (m_in.hits)
    {
        for (const NoteHit& hit : *m_in.hits)
        {
            if (isRunning(hit))
            {
                if (hit.position >= 0 && hit.position < 8)
                {
                    f.laneHit[hit.position] = &hit;
                }
            }
            else if (hit.midi && hit.midi->timestamp >= firstTime && hit.midi->timestamp <= lastTime &&
                     isCompleted(hit) && !f.completedByTime.contains(hit.midi->timestamp))
            {
                f.completedByTime.insert(hit.midi->timestamp, &hit);
            }
        }
    }

    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    drawFieldShadow(canvas, f);
    RasterRuns::fillRect(canvas, QRectF(f.x0, -f.h, kFieldWidth, f.y0 + f.h),
                         QColor::fromRgba(kNearBackground));
    drawLayer(canvas, f);
    drawLanes(canvas, f);
    drawStreak(canvas, f);
    drawTempoNotice(canvas, f);
    drawCountInImage(canvas, f);
    drawHiHatLines(canvas, f);
    drawTargets(canvas, f);
    drawNotes(canvas, f);
    drawChordLines(canvas, f);
    canvas.restore();
}

void NoteHighwayPainter::drawLayer(QPainter& canvas, const Frame& f)
{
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
    const bool writeMiddle =
        m_in.canvasClear && device.type() <= QTransform::TxScale && device.m11() > 0.0 && device.m22() > 0.0;
    const double clearBelow =
        std::floor(device.map(QPointF(0.0, 4.0 + (f.h - 50 + f.y0) - kShadowMargin)).y()) - 1.0;
    const auto fillMiddle = [&](QPainter& p, const QRectF& rect, const QColor& colour)
    {
        const QRectF d = device.mapRect(rect);
        const double top = std::ceil(d.top());
        const double bottom = std::min(std::floor(d.bottom()), std::max(top, clearBelow));
        const double left = std::ceil(d.left());
        const double right = std::floor(d.right());
        if (&p != &canvas || !writeMiddle || !(top < bottom) || !(left < right))
        {
            RasterRuns::fillRect(p, rect, colour);
            return;
        }
        p.save();
        p.resetTransform();
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(QRect(int(left), int(top), int(right - left), int(bottom - top)), colour);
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
            fillMiddle(p, QRectF(f.x0 + inner, band.top, kFieldWidth - 2 * inner, band.bottom - band.top),
                       band.odd ? tintedOdd : tintedEven);
            RasterRuns::fillRect(
                p, QRectF(f.x0 + kFieldWidth - inner, band.top, inner, band.bottom - band.top), plain);
        }
        if (m_in.barStartTimes)
        {
            p.setPen(QPen(QColor::fromRgba(kBarLine), 3.0));
            for (const double t : *m_in.barStartTimes)
            {
                const double barY = y(f, t);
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

} // namespace kadenzo
