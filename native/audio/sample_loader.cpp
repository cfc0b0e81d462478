#include "audio/sample_loader.h"

#include "audio/embedded_samples.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <optional>

namespace kadenzo
{
namespace
{
constexpr int metronomeNote = 75;
constexpr int metronomeHighNote = 76;
constexpr int stopTimeoutMs = 4000;

// The cores this process may run on, less one for the audio and message
// threads; at least two, so that a two-core machine decodes on both while
// a kit loads (the audio thread, of a higher class, still comes first).
int defaultDecodingThreads()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    const int cores =
        sched_getaffinity(0, sizeof(set), &set) == 0 ? CPU_COUNT(&set) : juce::SystemStats::getNumCpus();
    return juce::jmax(2, cores - 1);
}
} // namespace

// One list's recordings, then the two clicks. The pool's threads take them
// in turn and decode them in any order; the loader thread waits for each in
// the list's order.
struct SampleLoader::Batch
{
    struct Item
    {
        juce::String resourceName, identifier;
        int note = 0, velocityMin = 1, velocityMax = 127;
        // Set once, under the mutex, by the thread that decoded it.
        KadenzoSamplerSound::Ptr sound;
        bool done = false;
        // Set by that thread before it is done: the recording's cache key
        // and, when it was decoded (not shared, nor read from the cache),
        // the recording, kept for the cache until the batch goes (the sound
        // may let it go).
        std::optional<SampleCache::Key> key;
        KadenzoSamplerSound::Recording decoded;
    };

    // Fixed before the batch is handed to the pool.
    std::vector<Item> items;
    std::atomic<size_t> nextItem{0};
    std::atomic<bool> abandoned{false};
    std::mutex mutex;
    std::condition_variable itemDone;

    bool hasWork() const noexcept { return !abandoned && nextItem.load() < items.size(); }

    void finish(size_t index, KadenzoSamplerSound::Ptr sound)
    {
        {
            const std::lock_guard<std::mutex> l(mutex);
            items[index].sound = std::move(sound);
            items[index].done = true;
        }
        itemDone.notify_all();
    }

    void abandon()
    {
        {
            const std::lock_guard<std::mutex> l(mutex);
            abandoned = true;
        }
        itemDone.notify_all();
    }

    // The item's sound (null when nothing could be decoded) once it is
    // done; false when the batch was abandoned first.
    bool waitFor(size_t index, KadenzoSamplerSound::Ptr& sound)
    {
        std::unique_lock<std::mutex> l(mutex);
        itemDone.wait(l, [&] { return items[index].done || abandoned; });
        if (abandoned)
            return false;
        sound = items[index].sound;
        return true;
    }
};

// One thread of the pool: decodes the items of the batch at hand, then
// sleeps until the next.
class SampleLoader::Decoder : public juce::Thread
{
public:
    explicit Decoder(SampleLoader& ownerToUse) : juce::Thread("sampleDecoder"), owner(ownerToUse) {}

    void run() override
    {
        for (;;)
        {
            std::shared_ptr<Batch> batch;
            {
                std::unique_lock<std::mutex> l(owner.poolMutex);
                owner.workReady.wait(
                    l,
                    [&] { return threadShouldExit() || (owner.work != nullptr && owner.work->hasWork()); });
                if (threadShouldExit())
                    return;
                batch = owner.work;
            }
            while (batch->hasWork() && !threadShouldExit())
            {
                const auto index = batch->nextItem++;
                if (index >= batch->items.size())
                    break;
                auto& item = batch->items[index];
                batch->finish(index, decode(item));
            }
        }
    }

private:
    KadenzoSamplerSound::Ptr decode(Batch::Item& item)
    {
        int size = 0;
        const void* data = findEmbeddedSample(item.resourceName.toRawUTF8(), size);
        if (data == nullptr || size <= 0)
            return nullptr;

        KadenzoSamplerSound::Ptr sound;
        const KadenzoSamplerSound::Source source{data, size};
        item.key = SampleCache::keyOf(data, size);
        if (item.key.has_value())
        {
            auto recording = owner.findShared(*item.key);
            if (!recording.has_value() && owner.cache.isEnabled())
            {
                recording = owner.cache.read(*item.key);
                if (recording.has_value())
                    owner.share(*item.key, *recording);
            }
            if (recording.has_value())
                sound = new KadenzoSamplerSound(item.identifier, *recording, item.note, item.velocityMin,
                                                item.velocityMax, source);
        }
        if (sound == nullptr)
        {
            std::unique_ptr<juce::AudioFormatReader> reader(flacFormat.createReaderFor(
                new juce::MemoryInputStream(data, static_cast<size_t>(size), false), true));
            if (reader == nullptr || reader->lengthInSamples <= 0)
                return nullptr;
            sound = new KadenzoSamplerSound(item.identifier, *reader, item.note, item.velocityMin,
                                            item.velocityMax, source);
            if (item.key.has_value())
            {
                const auto recording = sound->getRecording();
                owner.share(*item.key, recording);
                if (owner.cache.isEnabled())
                    item.decoded = recording;
            }
        }
        auto& listeners = owner.listeners;
        for (int i = listeners.size(); --i >= 0;)
            if (i < listeners.size())
                listeners.getUnchecked(i)->prepareSound(*sound);
        return sound;
    }

    SampleLoader& owner;
    juce::FlacAudioFormat flacFormat;
};

SampleLoader::SampleLoader(int decodingThreads, juce::File cacheFolder)
    : juce::Thread("sampleLoader"), cache(std::move(cacheFolder))
{
    const int count = decodingThreads > 0 ? decodingThreads : defaultDecodingThreads();
    for (int i = 0; i < count; ++i)
    {
        decoders.push_back(std::make_unique<Decoder>(*this));
        decoders.back()->startThread();
    }
}

SampleLoader::~SampleLoader()
{
    signalThreadShouldExit();
    abandonWork();
    stopThread(stopTimeoutMs);

    {
        const std::lock_guard<std::mutex> l(poolMutex);
        for (auto& decoder : decoders)
            decoder->signalThreadShouldExit();
    }
    workReady.notify_all();
    for (auto& decoder : decoders)
        decoder->stopThread(stopTimeoutMs);
}

void SampleLoader::addListener(Listener* listener)
{
    listeners.addIfNotAlreadyThere(listener);
}

void SampleLoader::addRequest(const juce::String& instrumentsJson)
{
    bool start = false, superseding = false;
    {
        const juce::ScopedLock sl(lock);
        pending.push_back(instrumentsJson);
        superseding = pending.size() > 1;
        start = !running;
        running = true;
    }
    // The list in progress stops at its next element; the pool takes no
    // more of its recordings.
    if (superseding)
        abandonWork();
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
        // The list's batch is gone: what it emptied is kept no longer, nor
        // the pages of the streams it decoded.
        KadenzoSamplerSound::releaseSpareMemory();
        releaseEmbeddedPages();
        {
            const juce::ScopedLock sl(lock);
            pending.pop_front();
        }
    }
}

void SampleLoader::startWork(const std::shared_ptr<Batch>& batch)
{
    {
        const std::lock_guard<std::mutex> l(poolMutex);
        work = batch;
    }
    workReady.notify_all();
    // A newer list, or the end, that came before the batch was at hand.
    bool superseded = false;
    {
        const juce::ScopedLock sl(lock);
        superseded = isSupersededLocked();
    }
    if (superseded || threadShouldExit())
        batch->abandon();
}

void SampleLoader::stopWork(const std::shared_ptr<Batch>& batch)
{
    {
        const std::lock_guard<std::mutex> l(poolMutex);
        if (work == batch)
            work = nullptr;
    }
    // Threads still decoding one of its items finish it and let it go.
    batch->abandon();
}

void SampleLoader::abandonWork()
{
    std::shared_ptr<Batch> batch;
    {
        const std::lock_guard<std::mutex> l(poolMutex);
        batch = work;
    }
    if (batch != nullptr)
        batch->abandon();
}

void SampleLoader::processRequest(const juce::String& instrumentsJson)
{
    const auto parsed = juce::JSON::parse(instrumentsJson);
    const auto* entries = parsed.getArray();
    const int count = entries != nullptr ? entries->size() : 0;

    auto batch = std::make_shared<Batch>();
    batch->items.reserve(static_cast<size_t>(count) + 2);
    for (int i = 0; i < count; ++i)
    {
        const auto& entry = entries->getReference(i);
        Batch::Item item;
        item.resourceName = entry["sound_file"].toString();
        item.identifier = entry["id"].toString();
        item.note = static_cast<int>(entry["midi_note"]);
        item.velocityMin = static_cast<int>(entry["velocity_min"]);
        item.velocityMax = static_cast<int>(entry["velocity_max"]);
        batch->items.push_back(std::move(item));
    }
    for (const auto& [name, note] : {std::pair<const char*, int>{"metronome_flac", metronomeNote},
                                     std::pair<const char*, int>{"metronome_high_flac", metronomeHighNote}})
    {
        Batch::Item item;
        item.resourceName = name;
        item.identifier = "metronome";
        item.note = note;
        batch->items.push_back(std::move(item));
    }

    startWork(batch);
    const auto handOver = [&]
    {
        for (size_t i = 0; i < batch->items.size(); ++i)
        {
            KadenzoSamplerSound::Ptr sound;
            if (threadShouldExit() || !batch->waitFor(i, sound))
                return;
            if (sound != nullptr && !deliverSound(sound))
                return;

            const auto element = static_cast<int>(i);
            if (element >= count)
                continue;
            const double progress =
                count == 1 ? 1.0 : static_cast<double>(element) / static_cast<double>(count - 1);
            if (!deliverProgress(progress))
                return;
        }
    };
    handOver();
    stopWork(batch);
    if (cache.isEnabled())
        storeDecoded(*batch);
}

void SampleLoader::storeDecoded(Batch& batch)
{
    std::vector<std::pair<SampleCache::Key, KadenzoSamplerSound::Recording>> decoded;
    {
        const std::lock_guard<std::mutex> l(batch.mutex);
        for (const auto& item : batch.items)
            if (item.done && item.sound != nullptr && item.key.has_value() &&
                item.decoded.memory != nullptr &&
                std::none_of(decoded.begin(), decoded.end(),
                             [&](const auto& d) { return d.first == *item.key; }))
                decoded.emplace_back(*item.key, item.decoded);
    }
    bool stored = false;
    for (const auto& [key, recording] : decoded)
    {
        {
            const juce::ScopedLock sl(lock);
            if (isSupersededLocked() || threadShouldExit())
                return;
        }
        stored = cache.write(key, recording) || stored;
    }
    if (!stored)
        return;
    // What this library's set holds stays; recordings of other builds go.
    std::vector<SampleCache::Key> current;
    for (std::size_t i = 0; i < embeddedSampleTable.count; ++i)
    {
        const auto& entry = embeddedSampleTable.entries[i];
        if (auto key = SampleCache::keyOf(embeddedSampleTable.data + entry.offset, entry.length))
            current.push_back(*key);
    }
    cache.prune(current);
}

std::optional<KadenzoSamplerSound::Recording> SampleLoader::findShared(const SampleCache::Key& key)
{
    const std::lock_guard<std::mutex> l(sharedMutex);
    for (const auto& entry : shared)
    {
        if (!(entry.key == key))
            continue;
        auto recording = entry.shape;
        recording.memory = entry.memory.lock();
        if (recording.memory != nullptr)
            return recording;
    }
    return std::nullopt;
}

void SampleLoader::share(const SampleCache::Key& key, const KadenzoSamplerSound::Recording& recording)
{
    // A sound without audio has none to share.
    if (recording.memory == nullptr)
        return;
    const std::lock_guard<std::mutex> l(sharedMutex);
    shared.erase(std::remove_if(shared.begin(), shared.end(),
                                [&](const SharedRecording& e) { return e.key == key || e.memory.expired(); }),
                 shared.end());
    auto shape = recording;
    shape.memory = nullptr;
    shared.push_back({key, recording.memory, shape});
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
