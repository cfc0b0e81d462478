#pragma once

#include "models/classes/midi.h"
#include "models/classes/sheet_music_item.h"
#include "models/classes/time_signature.h"

#include <QList>
#include <QPointF>

#include <vector>

class QPainter;

namespace kadenzo
{

// The velocity trend of one bar.
enum class Dynamics
{
    normal,
    crescendo,
    decrescendo,
};

// Per-painting facts of the notation that span bars: which sections are
// written in triplets and each bar's dynamics, and the hairpin that draws
// a run of bars with one trend. Pure; UI thread.
namespace SheetMusicDynamics
{

// One flag per section marker, in the markers' order: the section's notes
// (quarters aside) are mostly eighth triplets. A section ends at the next
// marker, the last at `lastBarStart`.
std::vector<bool> calculateTupletSection(const QList<Midi>& markers, const QList<SheetMusicItem>& items,
                                         double lastBarStart);
// The flag of the section that holds `time`; false outside every section.
bool inTripletSection(const QList<Midi>& markers, const std::vector<bool>& flags, double time);

// One value per bar end; every bar `normal` with `jazz` set.
std::vector<Dynamics> calculateDynamics(const QList<SheetMusicItem>& items, qsizetype barCount, bool jazz);

// A hairpin over `bars` bars at `origin` (B + 29, R + 144); `start` moves a
// one-bar hairpin to its first ramped note; rows wider than `rowWidth`
// continue on the rows below.
struct Hairpin
{
    std::vector<std::vector<QPointF>> polylines; // the first row's, then each further row's
    QString text;                                // "Cresc." or "Dim."
    double textCentre = 0.0;                     // x of the text's centre
    double textBottom = 0.0;                     // y of the text's bottom
};
Hairpin hairpin(QPointF origin, const TimeSignature& signature, double start, bool crescendo, int bars,
                int barsPerRow);
// The place a one-bar hairpin starts: 480 × the position of the bar's first
// note of a velocity other than 50, 75 and 100 (0 without one).
double hairpinStart(const QList<SheetMusicItem>& items, const std::vector<int>& barItems);
void drawHairpin(QPainter& canvas, const Hairpin& hairpin);

} // namespace SheetMusicDynamics
} // namespace kadenzo
