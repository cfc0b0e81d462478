#pragma once

#include "audio/tempo_map.h"
#include "interface/shared_bytes.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <deque>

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

    // Message thread: queues a file (the library's own copy) and starts the
    // thread when it is not running. Files are parsed strictly in order.
    void addJob(SharedBytes bytes);

    // Parses one file and calls the listeners; the thread body runs this per job.
    void processFile(const SharedBytes& bytes);

    void run() override;

private:
    template <typename Call> void forEachListener(Call&& call)
    {
        for (int i = listeners.size(); --i >= 0;)
            if (i < listeners.size())
                call(*listeners.getUnchecked(i));
    }

    juce::Array<Listener*> listeners;
    juce::CriticalSection lock;
    std::deque<SharedBytes> jobs;
    bool working = false;
};
} // namespace kadenzo
