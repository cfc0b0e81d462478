/*
 * Declares the callbacks by which notes, time signatures, tempos and the playing position reach a
 * receiver, the three lists each having a start and an end call. Every callback is pure virtual,
 * so a receiver must define them all.
 */
#pragma once

namespace kadenzo
{
// Receives a song's data as the controller forwards it.
class UserActionHandlerListener
{
public:
    virtual ~UserActionHandlerListener() = default;
    virtual void startSendingMidi() = 0;
    virtual void sentAllMidi() = 0;
    virtual void addMidiData(int index, double time, double duration, int note, int velocity) = 0;
    virtual void musicTimeUpdated(double position, double length, double sectionStart,
                                  double sectionLength) = 0;
    virtual void startSendingTimeSignatures() = 0;
    virtual void addedTimeSignature(double time, int numerator, int denominator) = 0;
    virtual void timeSignaturesSent() = 0;
    virtual void startSendingTempos() = 0;
    virtual void addedTempo(double time, double beatsPerMinute) = 0;
    virtual void temposSent() = 0;
};
} // namespace kadenzo
