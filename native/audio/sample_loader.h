#pragma once

#include "audio/kadenzo_sampler_sound.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_core/juce_core.h>

#include <deque>

namespace kadenzo
{
// Decodes the embedded recordings that an instrument list names, on its own
// thread ("sampleLoader"), and hands each sound to its listeners. After every
// list it adds the two metronome clicks. A list that a newer one has been
// queued behind is abandoned at its next element: it adds no further sounds
// or clicks and reports no further progress.
class SampleLoader : public juce::Thread
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // Called on the loader thread, without any lock, before the sound
        // is offered; a listener may prepare it (for example for its rate).
        virtual void prepareSound(KadenzoSamplerSound&) {}
        virtual void soundLoaded(KadenzoSamplerSound::Ptr sound) = 0;
        virtual void drumKitLoaded(double progress) = 0;
        virtual void loaderMessage(const juce::String& text) = 0;
    };

    SampleLoader();
    ~SampleLoader() override;

    void addListener(Listener* listener);
    // Queues one instrument list (JSON text) and starts the thread.
    void addRequest(const juce::String& instrumentsJson);

    void run() override;

private:
    void processRequest(const juce::String& instrumentsJson);
    KadenzoSamplerSound::Ptr decode(const juce::String& resourceName, const juce::String& identifier,
                                    int note, int velocityMin, int velocityMax);
    // Offers the sound, or the progress, unless a newer list is queued;
    // false when the current list is to be abandoned.
    bool deliverSound(const KadenzoSamplerSound::Ptr& sound);
    bool deliverProgress(double progress);
    bool isSupersededLocked() const noexcept { return pending.size() > 1; }

    juce::CriticalSection lock;
    std::deque<juce::String> pending;
    bool running = false;
    juce::FlacAudioFormat flacFormat;
    juce::Array<Listener*> listeners;

    JUCE_DECLARE_NON_COPYABLE(SampleLoader)
};
} // namespace kadenzo
