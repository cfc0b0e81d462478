#pragma once

#include "models/classes/midi.h"
#include "models/classes/note_hit.h"
#include "models/enums/play_along/play_along_mode.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QTransform>

#include <functional>
#include <optional>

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
    // The canvas holds an earlier frame, or anything: the painter clears it
    // first where it does not write whole pixels anyway, and then draws as
    // on a clear canvas.
    bool canvasStale = false;
    // The canvas's device rows that are shown (true at each): only those
    // need drawing, the others may keep anything. Null: every row.
    const QList<bool>* shownRows = nullptr;
};

// Reused between frames by one view: the offscreen layer of the beat bands,
// the field's shadow as drawn on a clear canvas of the view's size and
// transform (`shadowDevice`, `shadowKey`), with the parts it covers, and
// the near field's rows inside an even and an odd band over that shadow
// (`bandRowsDevice`, `bandRowsKey`).
struct NoteHighwayScratch
{
    QImage layer;
    QImage shadow;
    QTransform shadowDevice;
    QList<double> shadowKey;
    QList<QRect> shadowParts;
    QImage bandRows[2];
    QTransform bandRowsDevice;
    QList<double> bandRowsKey;
};

} // namespace kadenzo
