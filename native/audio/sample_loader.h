#pragma once

#include "audio/kadenzo_sampler_sound.h"
#include "audio/sample_cache.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_core/juce_core.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace kadenzo
{
// Decodes the embedded recordings that an instrument list names and hands
// each sound to its listeners. After every list it adds the two metronome
// clicks. A list that a newer one has been queued behind is abandoned at its
// next element: it adds no further sounds or clicks and reports no further
// progress.
//
// Threads: a pool of decoding threads ("sampleDecoder": one per core the
// process may run on, less one, at least two) decodes a list's recordings
// in any order; the loader thread ("sampleLoader") hands them over in the
// list's order, each followed by its progress, so progress only rises and
// ends at 1.0 once per list. addRequest() from any thread; add the
// listeners before the first request.
//
// A recording that this process decoded and still holds (named twice in a
// list, or by the next list while the previous kit's sounds live) is
// shared, not decoded again. With a cache folder, one decoded before is
// read back from the cache (SampleCache) instead; after a list is handed
// over, the loader thread stores there what it had to decode, unless a
// newer list waits. Each sound knows the embedded stream it came from, so
// that it can let its recording go when it plays a copy for another rate
// (KadenzoSamplerSound).
class SampleLoader : public juce::Thread
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // Called on a decoding thread, several at once for different sounds,
        // without any lock, before the sound is offered; a listener may
        // prepare it (for example for its rate).
        virtual void prepareSound(KadenzoSamplerSound&) {}
        // Called on the loader thread, in the list's order.
        virtual void soundLoaded(KadenzoSamplerSound::Ptr sound) = 0;
        virtual void drumKitLoaded(double progress) = 0;
        virtual void loaderMessage(const juce::String& text) = 0;
    };

    // Decodes on `decodingThreads` threads; 0 takes one per core that the
    // process may run on, less one (at least two). Keeps decoded recordings
    // in `cacheFolder` (none: decodes every time).
    explicit SampleLoader(int decodingThreads = 0, juce::File cacheFolder = {});
    ~SampleLoader() override;

    void addListener(Listener* listener);
    // Queues one instrument list (JSON text) and starts the loader thread.
    void addRequest(const juce::String& instrumentsJson);

    int getNumDecodingThreads() const noexcept { return static_cast<int>(decoders.size()); }

    void run() override;

private:
    struct Batch;
    class Decoder;

    void processRequest(const juce::String& instrumentsJson);
    // Stores the recordings of the batch that were decoded, not read from
    // the cache; stops when a newer list comes.
    void storeDecoded(Batch& batch);
    // Hands the batch to the pool, which takes its recordings until they
    // are all taken or it is abandoned.
    void startWork(const std::shared_ptr<Batch>& batch);
    void stopWork(const std::shared_ptr<Batch>& batch);
    // Stops the pool's work on the batch it has, if any: a newer list
    // came, or the loader goes.
    void abandonWork();
    // Offers the sound, or the progress, unless a newer list is queued;
    // false when the current list is to be abandoned.
    bool deliverSound(const KadenzoSamplerSound::Ptr& sound);
    bool deliverProgress(double progress);
    bool isSupersededLocked() const noexcept { return pending.size() > 1; }
    // The recording under the key if something still holds it; any thread.
    std::optional<KadenzoSamplerSound::Recording> findShared(const SampleCache::Key& key);
    void share(const SampleCache::Key& key, const KadenzoSamplerSound::Recording& recording);

    // Guards the queue; taken before poolMutex when both are.
    juce::CriticalSection lock;
    std::deque<juce::String> pending;
    bool running = false;
    // The batch the pool works on, and the decoding threads' wake-up.
    std::mutex poolMutex;
    std::condition_variable workReady;
    std::shared_ptr<Batch> work;
    juce::Array<Listener*> listeners;
    const SampleCache cache;
    // Recordings that sounds may share, held weakly.
    struct SharedRecording
    {
        SampleCache::Key key;
        std::weak_ptr<void> memory;
        KadenzoSamplerSound::Recording shape; // without its memory
    };
    std::mutex sharedMutex;
    std::vector<SharedRecording> shared;
    // Last: the decoding threads stop before anything they use goes.
    std::vector<std::unique_ptr<Decoder>> decoders;

    JUCE_DECLARE_NON_COPYABLE(SampleLoader)
};
} // namespace kadenzo
