#pragma once

#include "models/state/state_model.h"

#include <QVector>

#include <optional>

namespace kadenzo
{

// The song of a play-along session as the native library streams it back.
// The session handling comes with the play-along engine.
class PlayAlongModel : public StateModel
{
public:
    virtual void startSendingMidi() {}
    virtual void addMidiData(int index, double time, double duration, int note, int velocity) {}
    // The last music time reported before the song's notes were complete.
    virtual void sentAllMidi(std::optional<double> lastMusicTime) {}
    virtual void startSendingTimeSignatures() {}
    virtual void addTimeSignature(double time, int numerator, int denominator) {}
    virtual void startSendingTempos() {}
    virtual void addTempo(double time, double beatsPerMinute) {}
    virtual void temposSent() {}

    // What the menu commands read and do; the session comes with the engine.
    // The session's course is the tutorial course (its tutorial value is 1).
    virtual bool isTutorialCourse() const { return false; }
    virtual bool isPracticeMode() const { return false; }
    virtual bool isGuidedPracticeRunning() const { return false; }
    // The start times of the song's sections, in seconds, in time order.
    virtual QVector<double> getMidiSections() const { return {}; }
    virtual void reset() {}
};

} // namespace kadenzo
