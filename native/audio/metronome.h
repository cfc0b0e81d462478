#pragma once

#include "audio/tempo_map.h"

#include <juce_core/juce_core.h>

namespace kadenzo
{
// Clicks on the beats of the song's tempo map while a song plays.
class Metronome
{
public:
    class MetronomeListener
    {
    public:
        virtual ~MetronomeListener() = default;
        virtual void metronomeClick(int channel, int note, float velocity) = 0;
    };

    juce::CriticalSection& getLock() noexcept { return lock; }

    // Callers hold the metronome's lock.
    void setTempoMap(const TempoList& newTempos, const TimeSignatureList& newTimeSignatures);
    void addListener(MetronomeListener* listener);

    const TempoList& getTempos() const noexcept { return tempos; }
    const TimeSignatureList& getTimeSignatures() const noexcept { return timeSignatures; }

private:
    juce::CriticalSection lock;
    TempoList tempos;
    TimeSignatureList timeSignatures;
    juce::Array<MetronomeListener*> listeners;
};
} // namespace kadenzo
