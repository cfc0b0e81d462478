#pragma once

#include "models/classes/midi.h"
#include "models/classes/sheet_music_item.h"
#include "models/classes/time_signature.h"

#include <QList>

#include <functional>

namespace kadenzo
{

// Turns a song's notes into drum notation, bar by bar: notes and rests
// with written lengths snapped to the values drum grooves use (straight and
// dotted values, 8th and 16th triplets, compound bars, flams), through a
// fixed table of the gaps between notes. Pure: the caller hands in the song
// and gets the items; nothing is kept between runs. Runs on the caller's
// thread (the UI thread for the session model).
class SheetMusicQuantiser
{
public:
    // `barStarts` begins with 0 and holds every later bar's start in
    // seconds; music after the last entry forms no bar. `bpmAt` gives the
    // tempo in force at a song time. Events with a note up to 29 are song
    // structure and are not notated. A bar that ends before the first time
    // signature uses the first one; a song without any uses 4/4.
    static QList<SheetMusicItem> quantise(const QList<Midi>& events, const QList<TimeSignature>& signatures,
                                          const QList<double>& barStarts,
                                          const std::function<double(double)>& bpmAt);

    // Rounds to 7 decimal places, halves away from zero.
    static double doublePrecision(double value);
};

} // namespace kadenzo
