#pragma once

#include "audio/tempo_map.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

namespace kadenzo
{
// Parses a song's MIDI file on its own thread ("midiLoader") and streams its
// notes, tempo map and per-track sequences to its listeners.
class MidiHandler : public juce::Thread
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void midiStreamStarted() = 0;
        virtual void midiStreamFinished() = 0;
        virtual void midiNoteParsed(int index, double time, double duration, int note, int velocity) = 0;
        virtual void midiMetaParsed(const TempoList& tempos, const TimeSignatureList& timeSignatures) = 0;
        virtual void midiSequenceReady(const juce::MidiMessageSequence& sequence) = 0;
    };

    MidiHandler();
    ~MidiHandler() override;

    void addListener(Listener* listener);
    void run() override;

private:
    juce::Array<Listener*> listeners;
};
} // namespace kadenzo
