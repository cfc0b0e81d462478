#pragma once

#include "audio/metronome.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

namespace kadenzo
{
// The song transport: backing tracks, the song's MIDI drums, the metronome
// and the music-time reports.
class MusicHandler
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void musicTimeUpdated(double position, double length, double sectionStart,
                                      double sectionLength) = 0;
        virtual void midiMessagePlayed(const juce::MidiMessage& message) = 0;
    };

    juce::CriticalSection& getLock() noexcept { return lock; }
    Metronome& getMetronome() noexcept { return metronome; }

    // Callers hold the handler's lock.
    void addListener(Listener* listener);
    void setMidiSequence(const juce::MidiMessageSequence& sequence);
    void setSampleRate(double rate);

private:
    juce::CriticalSection lock;
    Metronome metronome;
    juce::Array<Listener*> listeners;
    double sampleRate = 44100.0;
};
} // namespace kadenzo
