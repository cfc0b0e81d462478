#pragma once

#include "models/classes/midi.h"
#include "models/classes/note_hit.h"
#include "models/enums/play_along/play_along_mode.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

class QPainter;

namespace kadenzo
{

class NoteHighwayIndex;
class SessionHitIndex;

// What one frame of the note highway shows; read only while painting.
// The lists are the session's own, borrowed for the frame.
struct NoteHighwayPainterInputs
{
    double displayTime = 0.0;       // song time at the target row
    double songPosition = 0.0;      // the song clock's position
    std::optional<int> countInBeat; // 0 for the first beat; none outside a count-in
    int beatUnit = 4;
    int streak = 0;
    std::function<double(double)> secondsToBeats;
    std::function<double(double)> songBpmAt;
    const QList<Midi>* songEvents = nullptr;
    std::optional<Midi> selectedSection;
    const std::optional<QList<QImage>>* countInImages = nullptr;
    const std::optional<QImage>* tempoChangeIcon = nullptr;
    const QList<NoteHit>* hits = nullptr;
    // The look-ups into `hits` that bound the frame's visit of them to the
    // hits it can draw; without them every hit is visited.
    const SessionHitIndex* hitIndex = nullptr;
    const QList<double>* barStartTimes = nullptr;
    QFont headlineFont;  // the theme's medium headline
    QFont displayFont;   // the theme's small display
    QString streakLabel; // "Streak"
    bool seeking = false;
    PlayAlongMode mode = PlayAlongMode::performance;
    bool showTargetGlow = false;
    std::optional<double> guidedTempoNotice;
    std::optional<double> tempoChangeBpm;
    QString locale = QStringLiteral("en");
    // Look-ups built once per song; built for this frame when absent.
    const NoteHighwayIndex* index = nullptr;
    // The canvas is clear (transparent) where the field is drawn: the bands'
    // whole pixels are written rather than blended.
    bool canvasClear = false;
};

// Reused between frames by one view: the offscreen layer of the beat bands.
struct NoteHighwayScratch
{
    QImage layer;
};

// Draws one frame of the note highway: eight lanes over alternating beat
// bands and bar lines, gems travelling toward the target row, targets with
// their hit effects, chord and open hi-hat lines, and the streak, tempo and
// count-in notices. Canvas y grows away from the player; the target row is
// at a quarter of the height. Keeps nothing between frames beyond the
// scratch it is lent. UI thread.
class NoteHighwayPainter
{
public:
    explicit NoteHighwayPainter(NoteHighwayPainterInputs inputs, NoteHighwayScratch* scratch = nullptr);
    ~NoteHighwayPainter();

    const NoteHighwayPainterInputs& inputs() const { return m_in; }

    void paint(QPainter& canvas, QSizeF size);

    // Whether a painter built after `previous` must repaint.
    bool shouldRepaint(const NoteHighwayPainter& previous) const;

    // Geometry of a canvas `height` high.
    static constexpr double kFieldWidth = 355.0;
    static constexpr double kLaneWidth = kFieldWidth / 8.0;
    static constexpr double kGemWidth = 22.1875;
    static constexpr double kGemHeight = 19.1875;
    static double visibleSpan(double height) { return 0.85 * height - 0.015 * height; }
    static double beatHeight(double height) { return visibleSpan(height) / 4.0; }
    static double tail(double height) { return height - visibleSpan(height); }
    static double targetRow(double height) { return height / 4.0; }
    // The lane position (-1 for lane 0 up to 0.75 for lane 7).
    static double lanePosition(std::int64_t lane) { return double(lane) / 8.0 * 2.0 - 1.0; }

    static double timestampToY(double beatHeight, double scroll, double base, double beats);

    // One band of the beat bands, in canvas y.
    struct Band
    {
        double top;
        double bottom;
        bool odd;
    };
    static QList<Band> beatBands(double scroll, double beatHeight, int beatUnit, double height);

    static QPainterPath createNotePath(double width, double height, double depth, double lanePosition);
    static QBrush createNotePaint(std::optional<Midi> note, std::optional<QColor> colour, int alpha,
                                  QSizeF size, const NoteHit* judged, std::optional<QColor> fallback);

    // The notice texts.
    static QString tempoChangeText(double bpm);
    static QString guidedTempoText(double factor, const QString& locale);

    // The gem's alpha at canvas y.
    static int noteAlpha(double y, double height, std::int64_t velocity);

private:
    struct Frame;
    void drawFieldShadow(QPainter& canvas, const Frame& f) const;
    void drawLayer(QPainter& canvas, const Frame& f);
    void drawLanes(QPainter& canvas, const Frame& f) const;
    void drawStreak(QPainter& canvas, const Frame& f) const;
    void drawTempoNotice(QPainter& canvas, const Frame& f) const;
    void drawCountInImage(QPainter& canvas, const Frame& f) const;
    void drawHiHatLines(QPainter& canvas, const Frame& f) const;
    void drawClampedLine(QPainter& canvas, const QColor& colour, const Frame& f, double openTime,
                         double pedalTime, double shift) const;
    void drawTargets(QPainter& canvas, const Frame& f) const;
    void drawNotes(QPainter& canvas, Frame& f) const;
    void drawNote(QPainter& canvas, const Midi& note, double centreX, double y, int alpha, std::int64_t lane,
                  const NoteHit* judged, double height) const;
    void drawChordLines(QPainter& canvas, const Frame& f) const;
    double y(const Frame& f, double time) const;

    NoteHighwayPainterInputs m_in;
    NoteHighwayScratch* m_scratch;
};

} // namespace kadenzo
