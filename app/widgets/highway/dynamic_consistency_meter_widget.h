#pragma once

#include "models/enums/drum_kit_item_type.h"
#include "models/enums/play_along/midi_velocity.h"
#include "models/play_along/session_models.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <memory>
#include <optional>

namespace kadenzo
{

class Clock;
class ClockTimer;
class FrameTicker;
class NotesModel;
struct Note;

// The live dynamic-consistency meter of one kit piece: a small bar that
// flashes for every hit of its lane, as long as the hit was hard (127 fills
// it) and green when the hit was dynamically consistent, red when not; it
// shrinks away from 20 ms to 770 ms after the hit and fades out over the
// next 750 ms. While the song plays it follows the session's judged hits;
// paused or counting in, the notes played on the kit.
//
// The bar is a 20 x 2 track (2 x 20 upright), drawn at the widget's size:
// the track's length is the widget's extent along the axis. Its two inner
// shadows are made once per size. While the bar shrinks or fades it is
// repainted on the frame ticker's frames, which run only then; where it
// stands is read from the clock. The models outlive the meter; pending
// steps go with it. UI thread.
class DynamicConsistencyMeterWidget : public QWidget
{
    Q_OBJECT
public:
    struct Inputs
    {
        SessionModels session;
        // The notes hub; none: only the session's hits flash the meter.
        NotesModel* notes = nullptr;
        // Times the shrink and fade (none: the system's).
        Clock* clock = nullptr;
        // Repaints the shrink and fade; the meter starts and stops it, so it
        // is this meter's alone and must outlive it. None: a ticker of its
        // own on the display's frames.
        FrameTicker* ticker = nullptr;
        // For the hi-hat lane only: true follows the pedal (44) alone,
        // false everything of the lane but the pedal, none the whole lane.
        std::optional<bool> hiHatPedal;
        // Notes played while the song does not play are ignored.
        bool ignoreOutsidePlay = false;
    };

    DynamicConsistencyMeterWidget(DrumKitItemType piece, bool vertical, Inputs inputs,
                                  QWidget* parent = nullptr);
    ~DynamicConsistencyMeterWidget() override;

    DrumKitItemType piece() const { return m_piece; }
    bool isVertical() const { return m_vertical; }
    std::optional<bool> hiHatPedal() const { return m_inputs.hiHatPedal; }
    bool ignoresNotesOutsidePlay() const { return m_inputs.ignoreOutsidePlay; }
    void setIgnoreOutsidePlay(bool ignore) { m_inputs.ignoreOutsidePlay = ignore; }

    // Starts one flash.
    void triggerAnimation(int velocity, double consistency);

    // The state the meter is heading to (0 to 20; 0 to 1) and the one drawn
    // now, part of the way there while an animation runs.
    double barLength() const { return m_barLength; }
    double opacity() const { return m_opacity; }
    double shownBarLength() const;
    double shownOpacity() const;
    double consistency() const { return m_consistency; }
    QColor barColor() const;

    static constexpr double kTrackLength = 20.0;
    static constexpr double kTrackThickness = 2.0;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void notesModelListener();
    // How far the shrink or fade begun at `startMs` on the clock has come (0 to 1).
    double progress(qint64 startMs) const;
    void frame();
    bool countsForMeter(std::int64_t lane, std::int64_t note) const;
    MidiVelocity laneVelocityClass() const;

    DrumKitItemType m_piece;
    bool m_vertical;
    Inputs m_inputs;
    Clock& m_clock;

    double m_barLength = 0.0;
    double m_opacity = 0.0;
    bool m_shrinkAnimated = false;
    bool m_fadeAnimated = false;
    double m_consistency = 0.0;
    double m_lengthFrom = 0.0;
    double m_opacityFrom = 0.0;
    qint64 m_shrinkStartMs = 0;
    qint64 m_fadeStartMs = 0;
    std::unique_ptr<FrameTicker> m_ownTicker;
    FrameTicker* m_ticker;
    std::unique_ptr<ClockTimer> m_shrinkTimer;
    std::unique_ptr<ClockTimer> m_fadeTimer;

    // What was handled last: the session's hit (by its place and content)
    // and the played note (by identity).
    struct HitKey
    {
        qsizetype count = 0;
        double timestamp = 0.0;
        std::int64_t note = 0;
        std::optional<double> time;
        std::optional<std::int64_t> velocity;
        const void* animation = nullptr;
        bool operator==(const HitKey& other) const;
    };
    std::optional<HitKey> m_lastHit;
    std::shared_ptr<Note> m_lastNote;

    // The inner shadows for a track of `m_shadowPixels` device pixels.
    QImage m_darkShadow;
    QImage m_lightShadow;
    // The track drawn in device pixels, kept between frames.
    QImage m_canvas;
    QSize m_shadowPixels;
    double m_shadowRatio = 0.0;
};

} // namespace kadenzo
