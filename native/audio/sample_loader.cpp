#include "audio/sample_loader.h"

#include "audio/embedded_samples.h"

namespace kadenzo
{
namespace
{
constexpr int metronomeNote = 75;
constexpr int metronomeHighNote = 76;
} // namespace

SampleLoader::SampleLoader() : juce::Thread("sampleLoader") {}

SampleLoader::~SampleLoader()
{
    stopThread(4000);
}

void SampleLoader::addListener(Listener* listener)
{
    listeners.addIfNotAlreadyThere(listener);
}

void SampleLoader::addRequest(const juce::String& instrumentsJson)
{
    bool start = false;
    {
        const juce::ScopedLock sl(lock);
        pending.push_back(instrumentsJson);
        start = !running;
        running = true;
    }
    if (start)
    {
        // A thread that found the queue empty has already let go of it and
        // is only returning; wait for it so that the new start is not lost.
        waitForThreadToExit(-1);
        startThread();
    }
}

void SampleLoader::run()
{
    for (;;)
    {
        juce::String request;
        {
            const juce::ScopedLock sl(lock);
            if (pending.empty() || threadShouldExit())
            {
                running = false;
                return;
            }
            request = pending.front();
        }
        processRequest(request);
        {
            const juce::ScopedLock sl(lock);
            pending.pop_front();
        }
    }
}

void SampleLoader::processRequest(const juce::String& instrumentsJson)
{
    const auto parsed = juce::JSON::parse(instrumentsJson);
    const auto* entries = parsed.getArray();
    const int count = entries != nullptr ? entries->size() : 0;

    for (int i = 0; i < count; ++i)
    {
        if (threadShouldExit())
            return;

        const auto& entry = entries->getReference(i);
        const auto sound = decode(
            entry["sound_file"].toString(), entry["id"].toString(), static_cast<int>(entry["midi_note"]),
            static_cast<int>(entry["velocity_min"]), static_cast<int>(entry["velocity_max"]));
        if (sound != nullptr && !deliverSound(sound))
            return;

        const double progress = count == 1 ? 1.0 : static_cast<double>(i) / static_cast<double>(count - 1);
        if (!deliverProgress(progress))
            return;
    }

    if (threadShouldExit())
        return;
    for (const auto& [name, note] : {std::pair<const char*, int>{"metronome_flac", metronomeNote},
                                     std::pair<const char*, int>{"metronome_high_flac", metronomeHighNote}})
        if (const auto click = decode(name, "metronome", note, 1, 127);
            click != nullptr && !deliverSound(click))
            return;
}

KadenzoSamplerSound::Ptr SampleLoader::decode(const juce::String& resourceName,
                                              const juce::String& identifier, int note, int velocityMin,
                                              int velocityMax)
{
    int size = 0;
    const void* data = findEmbeddedSample(resourceName.toRawUTF8(), size);
    if (data == nullptr || size <= 0)
        return nullptr;

    std::unique_ptr<juce::AudioFormatReader> reader(flacFormat.createReaderFor(
        new juce::MemoryInputStream(data, static_cast<size_t>(size), false), true));
    if (reader == nullptr || reader->lengthInSamples <= 0)
        return nullptr;

    KadenzoSamplerSound::Ptr sound =
        new KadenzoSamplerSound(identifier, *reader, note, velocityMin, velocityMax);
    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            listeners.getUnchecked(i)->prepareSound(*sound);
    return sound;
}

bool SampleLoader::deliverSound(const KadenzoSamplerSound::Ptr& sound)
{
    // The check and the hand-over happen under the queue lock, so a list
    // queued meanwhile cannot be passed by a sound of an older one.
    const juce::ScopedLock sl(lock);
    if (isSupersededLocked())
        return false;
    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            listeners.getUnchecked(i)->soundLoaded(sound);
    return true;
}

bool SampleLoader::deliverProgress(double progress)
{
    const juce::ScopedLock sl(lock);
    if (isSupersededLocked())
        return false;
    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            listeners.getUnchecked(i)->drumKitLoaded(progress);
    return true;
}
} // namespace kadenzo
