#pragma once

#include "models/classes/midi.h"

#include <QString>

#include <optional>

namespace kadenzo
{

// The kind of a notation item.
enum class SheetMusicType
{
    note,
    rest,
};

// "SheetMusicType.note" or "SheetMusicType.rest".
QString toString(SheetMusicType type);

// One item of drum notation: a note or a rest with its written length.
// Lengths and positions are in whole-note units (a quarter is 0.25); the
// position counts from the bar line. Built by the quantiser on the UI
// thread and read by the sheet-music painter; immutable once the run that
// built it is over.
struct SheetMusicItem
{
    SheetMusicType type = SheetMusicType::rest;
    double duration = 0.0;
    double position = 0.0;
    int bar = 0;              // 0-based, into the bar ends (bar start times above 0)
    int beat = 0;             // groups the items of one beat for the painter
    std::optional<Midi> midi; // the song event of a note; none for a rest
    bool flam = false;        // drawn with a grace note; never on a rest

    bool isNote() const { return type == SheetMusicType::note; }
    // The diagnostic form: type, duration, position, bar, beat, note, flam.
    QString toString() const;
};

} // namespace kadenzo
