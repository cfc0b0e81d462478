#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace kadenzo
{

// A drum note that was just played, from any input. Built by the notes hub;
// every played note is a new object, so listeners can tell two notes of the
// same content apart by identity. Only hit judging lowers `time` (across a
// loop's wrap); nothing else changes a note.
struct Note
{
    QString deviceName;             // "manual" for on-screen pads and computer keys
    qint64 midiNote = 0;            // 146 stands for a half-open hi-hat
    std::optional<double> velocity; // 0 to 127; absent for manual notes
    double time = 0.0;              // the library's message time, or the caller's number
};

} // namespace kadenzo
