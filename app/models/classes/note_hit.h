#pragma once

#include "models/classes/midi.h"
#include "models/enums/play_along/timing_accuracy.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class QVariantAnimation;

namespace kadenzo
{

// The judgement of one song note or played note in a session. Changed after
// creation only by judging (it stops the animation when a later hit of the
// same lane replaces this one) and by the tracking of a tutorial session.
struct NoteHit
{
    // The hit's 500 ms feedback animation (0 to 1), created by the session
    // driver and drawn by the highway; the same object is its controller.
    std::shared_ptr<QVariantAnimation> animation;
    TimingAccuracy timingAccuracy = TimingAccuracy::missed;
    std::optional<double> dynamicConsistency; // 0 to 1
    std::uint32_t color = 0;                  // ARGB of the played drum piece
    std::int64_t position = 0;                // highway lane
    double timestamp = 0.0;                   // song time at which it was judged
    std::optional<std::int64_t> velocity;     // absent for missed and manual notes
    std::optional<Midi> midi;                 // the matched song event
    std::int64_t note = 0;                    // the note played (the song note when missed)
    std::optional<double> time;               // the played note's time; absent when missed
    std::int64_t streak = 0;                  // 0 for missed notes
    bool isReplayed = false;
    bool isWaitModeHit = false;

    // A kick (36) or hi-hat pedal (44): the matched event's note, else the
    // played one.
    bool isFootNote() const;
    // For logs.
    QString toString() const;
};

} // namespace kadenzo
