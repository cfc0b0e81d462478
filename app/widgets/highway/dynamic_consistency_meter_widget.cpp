/*
 * Draws a small bar that flashes for a hit on one kit piece. Changes of the session and of the
 * played notes arrive at one listener, which picks out a new hit and hands its velocity and
 * consistency to triggerAnimation(). That shows the full bar at once and arms two one-shot timers,
 * whose callbacks note a start value and start time and run the ticker. A frame only asks for a
 * repaint: the shown length and opacity are computed from the clock, so a dropped frame does not
 * alter the timing.
 */
#include "widgets/highway/dynamic_consistency_meter_widget.h"

#include "models/classes/drum_notes.h"
#include "models/classes/note.h"
#include "models/state/notes_model.h"
#include "models/state/play_along_model.h"
#include "models/state/playback_model.h"
#include "services/clock/clock.h"
#include "services/clock/frame_ticker.h"
#include "widgets/canvas/inner_shadow.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kadenzo
{

namespace
{

constexpr std::chrono::milliseconds kMeterShrinkDelay{20};
// Equals the shrink delay plus one transition (20 + 750 = 770), so the bar has run empty when the
// track begins to fade. Changing one of the three constants breaks that unless the others follow.
constexpr std::chrono::milliseconds kMeterFadeDelay{770};
constexpr std::chrono::milliseconds kMeterTransition{750};
constexpr std::int64_t kMeterHiHatLane = 1;
constexpr std::int64_t kMeterPedalNote = 44;
constexpr int kMeterVelocityWithoutValue = 90;
const QColor kMeterTrack = QColor::fromRgba(0xFFEFEFEF);
const QColor kMeterConsistent = QColor::fromRgba(0xFF2F8400);
const QColor kMeterInconsistent = QColor::fromRgba(0xFFD50000);

} // namespace

// The count is part of the key so that two identical hits in a row still differ, while a change
// signal without a new hit compares equal. The animation is compared by address alone.
bool DynamicConsistencyMeterWidget::HitKey::operator==(const HitKey& other) const
{
    return count == other.count && timestamp == other.timestamp && note == other.note && time == other.time &&
           velocity == other.velocity && animation == other.animation;
}

// The members depend on their order in the class: m_inputs comes before m_clock, and m_ownTicker
// before m_ticker, which borrows its pointer.
DynamicConsistencyMeterWidget::DynamicConsistencyMeterWidget(DrumKitItemType piece, bool vertical,
                                                             Inputs inputs, QWidget* parent)
    : QWidget(parent), m_piece(piece), m_vertical(vertical), m_inputs(std::move(inputs)),
      m_clock(clockOrSystem(m_inputs.clock)),
      m_ownTicker(m_inputs.ticker ? nullptr : createAnimationFrameTicker()),
      m_ticker(m_inputs.ticker ? m_inputs.ticker : m_ownTicker.get())
{
    setObjectName(QStringLiteral("dynamicConsistencyMeter"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(vertical ? QSize(4, 20) : QSize(20, 4));
    connect(m_ticker, &FrameTicker::frame, this, &DynamicConsistencyMeterWidget::frame);

    // What is there when the meter comes is not a new hit.
    if (PlayAlongModel* model = m_inputs.session.playAlong)
    {
        const QList<NoteHit>& hits = model->sessionHits();
        // With an empty list the key stays unset, so the session's first hit counts as new.
        if (!hits.isEmpty())
        {
            const NoteHit& last = hits.last();
            m_lastHit = HitKey{hits.size(), last.timestamp, last.note,
                               last.time,   last.velocity,  last.animation.get()};
        }
        connect(model, &StateModel::changed, this, &DynamicConsistencyMeterWidget::notesModelListener);
    }
    if (m_inputs.notes)
    {
        m_lastNote = m_inputs.notes->currentNote();
        connect(m_inputs.notes, &StateModel::changed, this,
                &DynamicConsistencyMeterWidget::notesModelListener);
    }
}

DynamicConsistencyMeterWidget::~DynamicConsistencyMeterWidget()
{
    // A ticker passed in outlives the meter and could still be running for a half-finished flash.
    m_ticker->stop();
}

// 375 ms after the start gives 0.5. The clamp holds the result at 1 once 750 ms are over, and at 0
// if the clock is set back.
double DynamicConsistencyMeterWidget::progress(qint64 startMs) const
{
    const double elapsed = double(m_clock.now().toMSecsSinceEpoch() - startMs);
    return std::clamp(elapsed / double(kMeterTransition.count()), 0.0, 1.0);
}

// The end of the shrink does not stop the ticker, because the fade needs it next.
void DynamicConsistencyMeterWidget::frame()
{
    update();
    // The last frame draws the faded bar; nothing moves after it.
    if (m_fadeAnimated && progress(m_fadeStartMs) >= 1.0)
    {
        m_ticker->stop();
    }
}

bool DynamicConsistencyMeterWidget::countsForMeter(std::int64_t lane, std::int64_t note) const
{
    if (lane == kMeterHiHatLane && m_inputs.hiHatPedal)
    {
        const bool pedal = note == kMeterPedalNote;
        if (pedal != *m_inputs.hiHatPedal)
        {
            return false;
        }
    }
    return lane == std::int64_t(m_piece);
}

// Walks back from the newest hit to the latest one on this piece that has a `midi` entry, and
// classes that entry's velocity, not the hit's own. Without such a hit the class is normal. The
// play-along model must exist; notesModelListener() checks that before calling.
MidiVelocity DynamicConsistencyMeterWidget::laneVelocityClass() const
{
    const QList<NoteHit>& hits = m_inputs.session.playAlong->sessionHits();
    for (qsizetype i = hits.size() - 1; i >= 0; --i)
    {
        const NoteHit& hit = hits.at(i);
        if (hit.midi && hit.position == std::int64_t(m_piece))
        {
            return midiVelocityOf(hit.midi->velocity);
        }
    }
    return MidiVelocity::normal;
}

void DynamicConsistencyMeterWidget::notesModelListener()
{
    PlayAlongModel* model = m_inputs.session.playAlong;
    PlaybackModel* playback = m_inputs.session.playback;
    if (!model)
    {
        return;
    }
    std::optional<int> velocity;
    std::optional<double> consistency;
    if (playback && playback->isPlaying())
    {
        const QList<NoteHit>& hits = model->sessionHits();
        std::optional<HitKey> key;
        if (!hits.isEmpty())
        {
            const NoteHit& last = hits.last();
            key = HitKey{hits.size(), last.timestamp, last.note,
                         last.time,   last.velocity,  last.animation.get()};
            if (!(key == m_lastHit) && countsForMeter(last.position, last.note))
            {
                // A hit without a velocity leaves `velocity` unset and does not flash, unlike a
                // played note below, which falls back to 90.
                if (last.velocity)
                {
                    velocity = int(*last.velocity);
                }
                consistency = last.dynamicConsistency
                                  ? last.dynamicConsistency
                                  : model->getDynamicConsistency(last.velocity, laneVelocityClass());
            }
        }
        // Stored for hits of other pieces too, and unset when the list is empty, so the first hit
        // after the list was cleared is new even if it equals an earlier one.
        m_lastHit = key;
    }
    else
    {
        if (m_inputs.ignoreOutsidePlay || !m_inputs.notes)
        {
            return;
        }
        const std::shared_ptr<Note> note = m_inputs.notes->currentNote();
        // Pointer identity tells a new stroke from a repeated signal. m_lastNote keeps the old
        // note alive, so a new one cannot turn up at the same address.
        if (note && note != m_lastNote && countsForMeter(DrumNotes::laneOf(note->midiNote), note->midiNote))
        {
            velocity = note->velocity ? int(*note->velocity) : kMeterVelocityWithoutValue;
            // The fallback of 90 sets only the bar's length; the model is told that there is no
            // velocity.
            consistency = model->getDynamicConsistency(
                note->velocity ? std::optional<std::int64_t>(std::int64_t(*note->velocity)) : std::nullopt,
                laneVelocityClass());
        }
        m_lastNote = note;
    }
    if (velocity && consistency)
    {
        triggerAnimation(*velocity, *consistency);
    }
}

// Restarts the flash at whatever stage the last one is. The old timers go first, so a pending
// shrink or fade cannot cut into the new bar. With both animation flags off the shown values equal
// the targets, so the bar jumps to full opacity and its length: velocity 64 gives 64 / 127 * 20,
// about 10.1 units.
void DynamicConsistencyMeterWidget::triggerAnimation(int velocity, double consistency)
{
    m_shrinkTimer.reset();
    m_fadeTimer.reset();
    m_shrinkAnimated = false;
    m_fadeAnimated = false;
    m_ticker->stop();
    m_barLength = double(velocity) / 127.0 * kTrackLength;
    m_opacity = 1.0;
    m_consistency = consistency;
    update();
    // The timers belong to the meter: they go, unfired, with it.
    m_shrinkTimer = m_clock.singleShot(kMeterShrinkDelay,
                                       [this]()
                                       {
                                           // Read before the flag, start time and target change,
                                           // since shownBarLength() depends on all three.
                                           m_lengthFrom = shownBarLength();
                                           m_shrinkAnimated = true;
                                           m_shrinkStartMs = m_clock.now().toMSecsSinceEpoch();
                                           m_barLength = 0.0;
                                           m_ticker->start();
                                           update();
                                       });
    m_fadeTimer = m_clock.singleShot(kMeterFadeDelay,
                                     [this]()
                                     {
                                         m_opacityFrom = shownOpacity();
                                         m_fadeAnimated = true;
                                         m_fadeStartMs = m_clock.now().toMSecsSinceEpoch();
                                         m_opacity = 0.0;
                                         m_ticker->start();
                                         update();
                                     });
}

double DynamicConsistencyMeterWidget::shownBarLength() const
{
    if (!m_shrinkAnimated)
    {
        return m_barLength;
    }
    // Halfway through the shrink, a bar that began at 10 units shows 10 + (0 - 10) * 0.5 = 5.
    return m_lengthFrom + (m_barLength - m_lengthFrom) * progress(m_shrinkStartMs);
}

double DynamicConsistencyMeterWidget::shownOpacity() const
{
    if (!m_fadeAnimated)
    {
        return m_opacity;
    }
    return m_opacityFrom + (m_opacity - m_opacityFrom) * progress(m_fadeStartMs);
}

QColor DynamicConsistencyMeterWidget::barColor() const
{
    return m_consistency > 0.5 ? kMeterConsistent : kMeterInconsistent;
}

void DynamicConsistencyMeterWidget::paintEvent(QPaintEvent*)
{
    const double opacity = shownOpacity();
    if (opacity <= 0.0)
    {
        return;
    }
    // The track at the widget's scale, centred across the axis.
    const double along = m_vertical ? height() : width();
    const double scale = along / kTrackLength;
    const QSizeF track = m_vertical ? QSizeF(kTrackThickness, kTrackLength) * scale
                                    : QSizeF(kTrackLength, kTrackThickness) * scale;
    const double ratio = devicePixelRatioF();
    // Rounded up so that a fractional edge is not cut off, and at least 1 so that a widget without
    // extent still gets a valid image.
    const QSize pixels(std::max(1, int(std::ceil(track.width() * ratio))),
                       std::max(1, int(std::ceil(track.height() * ratio))));
    // Drawn in device pixels; the shadows take pixel offsets.
    if (m_canvas.size() != pixels)
    {
        m_canvas = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    }
    QImage& image = m_canvas;
    // The kept canvas still carries the ratio set at the end of the last paint; left on, it would
    // be applied on top of the explicit scale() below.
    image.setDevicePixelRatio(1.0);
    image.fill(Qt::transparent);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(QPointF(0, 0), track), scale, scale);
    {
        QPainter canvas(&image);
        canvas.setRenderHint(QPainter::Antialiasing, true);
        canvas.scale(ratio, ratio);
        canvas.fillPath(shape, kMeterTrack);
    }
    // The shadows follow the track's outline alone: made once per size.
    if (m_shadowPixels != pixels || m_shadowRatio != ratio)
    {
        // One track unit in device pixels: at scale 2 and ratio 1.5 it is 3, so the two shadows
        // are offset by 1.5 pixels in opposite directions.
        const double pixel = scale * ratio;
        QColor dark(0, 0, 0);
        dark.setAlphaF(0.1f);
        QColor light(255, 255, 255);
        light.setAlphaF(0.8f);
        m_darkShadow = InnerShadow::layer(image, 0.5 * pixel, dark, QPointF(0.5, 0.5) * pixel);
        m_lightShadow = InnerShadow::layer(image, 0.5 * pixel, light, QPointF(-0.5, -0.5) * pixel);
        m_shadowPixels = pixels;
        m_shadowRatio = ratio;
    }
    {
        QPainter canvas(&image);
        canvas.setRenderHint(QPainter::Antialiasing, true);
        canvas.scale(ratio, ratio);
        canvas.setClipPath(shape);
        const double length = std::clamp(shownBarLength(), 0.0, kTrackLength) * scale;
        // An upright bar grows from the bottom, so its top edge moves with the length.
        const QRectF bar = m_vertical ? QRectF(0.0, track.height() - length, track.width(), length)
                                      : QRectF(0.0, 0.0, length, track.height());
        canvas.fillRect(bar, barColor());
    }
    InnerShadow::lay(image, m_darkShadow);
    InnerShadow::lay(image, m_lightShadow);
    // With the ratio set, drawImage() takes the canvas at its logical size, which is the unit
    // `origin` is computed in.
    image.setDevicePixelRatio(ratio);

    QPainter painter(this);
    painter.setOpacity(opacity);
    const QPointF origin((width() - track.width()) / 2.0, (height() - track.height()) / 2.0);
    painter.drawImage(origin, image);
}

} // namespace kadenzo
