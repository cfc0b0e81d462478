#pragma once

#include "models/classes/note_hit.h"
#include "models/requests/json_text_writer.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace kadenzo
{

// One played note of a play session: a device note of free play (note,
// time, velocity) or a judged hit of a song or practice loop.
struct TrackingSessionDataRequest
{
    std::int64_t note = 0;
    std::optional<double> time; // seconds
    std::optional<std::int64_t> velocity;
    std::optional<QString> timingAccuracyType; // "Missed", "Early", "Perfect", "Late", "Misplayed"
    std::optional<std::int64_t> streak;
    std::optional<std::int64_t> refNote;
    std::optional<double> refTime;
    std::optional<std::int64_t> refVelocity;
    std::optional<double> timingAccuracy; // 1.0 for a perfect hit, else 0.0
    std::optional<double> dynamicConsistency;

    // A judged hit: its judgement and, when it was matched, the song note.
    static TrackingSessionDataRequest fromNoteHit(const NoteHit& hit);

    // All ten keys in order, null where there is no value; real keys are
    // always written with a fraction part (1.0).
    void writeJson(JsonTextWriter& writer) const;
    std::string toJsonText() const;
};

// The wire text of a judgement.
QString timingAccuracyWireText(TimingAccuracy accuracy);

} // namespace kadenzo
