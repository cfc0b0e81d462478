#pragma once

#include <juce_core/juce_core.h>

namespace kadenzo
{
// Decodes the embedded recordings that an instrument list names, on its own
// thread ("sampleLoader"), and hands each sound to its listeners.
class SampleLoader : public juce::Thread
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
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
    juce::Array<Listener*> listeners;
};
} // namespace kadenzo
