#pragma once

#include "models/classes/midi.h"
#include "models/classes/time_signature.h"

#include <QList>

#include <optional>

namespace kadenzo
{

class PlayAlongModel;

// What the sheet-music card works out on every rebuild before it paints:
// how many bars fit in a row and at what scale, where the song position
// stands in the notation (normalised beats, four per bar whatever the time
// signature; the current bar; the beat phase; the guided loop's column and
// shift) and which row to show. Pure; UI thread.
namespace SheetMusicViewLayout
{

struct Card
{
    bool tablet = false;
    double scale = 1.0;
    int barsPerRow = 1;
    double width = 0.0; // the card: barsPerRow × 536 + 44
};
// From the width available to the card.
Card card(double availableWidth, bool platformTablet = false);

// Only the last of the signatures at time 0 stays; 4/4 from 0 for none.
QList<TimeSignature> removeDuplicateInitialSignatures(const QList<TimeSignature>& signatures);

// Guided practice's loop marker, when it runs with a loop.
std::optional<Midi> loopMarker(const PlayAlongModel& model);

// The loop's first bar among the bar ends (0 without a loop, -1 when none
// ends late enough).
int calculateSelectedBarIndex(const PlayAlongModel& model);
// The seconds the first `column` bars from bar `index` take, measured in beats.
double calculateColumnStartOffset(const PlayAlongModel& model, int index, int column,
                                  const QList<double>& starts);

double doublePrecision(double value, int places);

struct Inputs
{
    double time = 0.0;              // the driver's song time
    double songClockPosition = 0.0; // the song clock's position (the count-in's source)
    bool countingIn = false;
    bool paused = false;
    double songLength = 0.0;
    int barsPerRow = 1;
    int displayedRow = 0;
};

struct Position
{
    double position = 0.0; // normalised beats
    std::optional<double> shiftedPosition;
    int currentBarIndex = 0;
    double beatPhase = 1.0;
    TimeSignature timeSignature; // in force at the position
    QList<TimeSignature> timeSignatures;
    int loopColumn = 0;
    int targetRow = 0;
    bool pastLoopEnd = false;
    double songTime = 0.0; // u: the position in seconds
};
Position position(const PlayAlongModel& model, const Inputs& in);

// The drag's limits: rows above the target and below it up to the last row.
double clampDrag(double offset, int targetRow, qsizetype barStartCount, int barsPerRow);

} // namespace SheetMusicViewLayout
} // namespace kadenzo
