#pragma once

#include "models/classes/time_signature.h"

#include <QBrush>
#include <QPointF>

class QPainter;

namespace kadenzo
{

// The symbols of drum notation, each drawn at an offset in page pixels:
// note heads, ledger lines, stems, flags, dots, ghost parentheses, accents,
// hi-hat marks, the flam's grace note, rests, tuplet numbers and brackets.
// `colour` is the note's fill (black, or black running into its judgement
// colour); marks the notation draws plain are black. Pure drawing; UI thread.
namespace SheetMusicGlyphs
{

void drawCrossNote(QPainter& canvas, QPointF at, const QBrush& colour);
// At most one line: through a head above the staff or the line below it.
void drawLedgerLine(QPainter& canvas, QPointF at, const QBrush& colour, double yHead);
void drawStems(QPainter& canvas, const QBrush& colour, bool extendUp, QPointF at, double beamDepth,
               double yTop, double yStemFoot, double yStemEnd);
void drawNoteFlag(QPainter& canvas, QPointF at, const QBrush& colour, double yStart);
// `step` is the head's staff step: a head on a line lifts its dot into the space.
void drawDottedNote(QPainter& canvas, QPointF at, double step, const QBrush& colour);
void drawFlam(QPainter& canvas, QPointF at, const QBrush& colour);
void drawGhostNote(QPainter& canvas, QPointF at, const QBrush& colour);
void drawAccentedNote2(QPainter& canvas, QPointF at);
void drawHiHatOval(QPainter& canvas, QPointF at);
void drawHiHatPlus(QPainter& canvas, QPointF at);
// A black beam, stub or bridge of width 4.
void drawBeam(QPainter& canvas, QPointF from, QPointF to);

// Quarter, eighth, sixteenth and thirty-second rests (dotted quarter too).
void drawShortRest(QPainter& canvas, double duration, QPointF at);
// Whole and half rests: a block placed by the bar's width.
void drawLongRest(QPainter& canvas, const TimeSignature& signature, double duration, QPointF at);

// Bold italic digits centred on x with their bottom on y.
void drawTupletText(QPainter& canvas, QPointF at, int number, int fontSize);
// A bracket open downwards with a 20-pixel gap for the number.
void drawTupletBrackets(QPainter& canvas, QPointF at, double left, double gapCentre, double right);

} // namespace SheetMusicGlyphs
} // namespace kadenzo
