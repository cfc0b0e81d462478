#pragma once

#include "models/classes/midi.h"
#include "models/classes/note_hit.h"
#include "utils/painters/note_gem_sprites.h"

#include <QBrush>
#include <QColor>
#include <QList>
#include <QMap>
#include <QPainterPath>
#include <QSizeF>

#include <cstdint>
#include <optional>

class QPainter;

namespace kadenzo
{

class NoteHighwayFrame;
struct NoteHighwayPainterInputs;

// What travels down the note highway with the song: the gems, greyed once
// judged, the lines that join a chord's gems and the open hi-hat lines up
// to their pedal. Draws one frame; the chords it draws the gems of are
// kept for the chord lines. UI thread.
class NoteHighwayGems
{
public:
    NoteHighwayGems(const NoteHighwayPainterInputs& inputs, const NoteHighwayFrame& frame);

    void drawHiHatLines(QPainter& canvas) const;
    void drawNotes(QPainter& canvas);
    // The lines of the chords drawNotes() met.
    void drawChordLines(QPainter& canvas) const;
    // The gems the song's notes can be drawn as: each of their looks (a
    // drum's colour and strength in its lane, and greyed in a looped
    // section where judged notes are) at each of the canvas `rows` that
    // gems are drawn on.
    QList<NoteGemSprites::Gem> gemsAlongLanes(const QList<double>& rows) const;
    // Where the gem of a note at canvas y is drawn from.
    static QPointF gemAnchor(double centreX, double noteY, double height);
    // The canvas row of a gem whose image is placed at canvas y `anchorY`
    // (gemAnchor()'s inverse).
    static double rowOfAnchor(double anchorY, double height);

    static QPainterPath createNotePath(double width, double height, double depth, double lanePosition);
    static QBrush createNotePaint(std::optional<Midi> note, std::optional<QColor> colour, int alpha,
                                  QSizeF size, const NoteHit* judged, std::optional<QColor> fallback);
    // The gem's alpha at canvas y.
    static int noteAlpha(double y, double height, std::int64_t velocity);

private:
    // The gem of `note` at canvas y, drawn with the frame's others.
    static NoteGemSprites::Gem gemOf(const Midi& note, double centreX, double y, int alpha, std::int64_t lane,
                                     const NoteHit* judged, double height);
    void drawClampedLine(QPainter& canvas, const QColor& colour, double openTime, double pedalTime,
                         double shift) const;

    const NoteHighwayPainterInputs& m_in;
    const NoteHighwayFrame& m_frame;
    // Notes collected per time for the chord lines.
    QMap<double, QList<const Midi*>> m_chords;
};

} // namespace kadenzo
