#include "audio/kadenzo_sampler_sound.h"

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <numeric>
#include <optional>
#include <vector>

namespace kadenzo
{
namespace
{
juce::BigInteger allNotes()
{
    juce::BigInteger notes;
    notes.setRange(0, 128, true);
    return notes;
}

// Memory for recordings: blocks mapped on huge-page boundaries and marked
// for huge pages, cut front to back; a block is unmapped when the last sound
// in it goes. A recording larger than a block has one of its own. Under the
// address sanitizer, what no recording was given stays poisoned, with a gap
// after each. Where nothing can be mapped, the heap serves. What each
// allocation holds is counted while it lives.
//
// Copies made for a playback rate come from blocks of their own: they go
// together when the rate changes, while the recordings stay, and a block
// shared by both would keep the old copies for as long as the kit lives.
//
// A block emptied while a kit loads is kept for the next allocations (a
// kit loading at another rate lets each recording go once its copy is
// made): its pages are reused instead of the system clearing new ones.
// releaseSpare() lets the kept blocks go once the load is over.
class RecordingMemory
{
public:
    RecordingMemory()
    {
        // Keeping a block never allocates (it may happen in a noexcept swap).
        spare.reserve(maxSpareBlocks);
    }

    static RecordingMemory& instance()
    {
        // Lives until the process ends: sounds may go after static objects.
        static auto* memory = new RecordingMemory();
        return *memory;
    }
    static RecordingMemory& forPlayback()
    {
        static auto* memory = new RecordingMemory();
        return *memory;
    }

    // Room for `bytes`; the returned holder keeps it. Memory that could not
    // be mapped comes from the heap. Any thread.
    std::shared_ptr<void> allocate(std::size_t bytes, void*& start)
    {
        const auto wanted = bytes;
        bytes = (bytes + gap + alignment - 1) & ~(alignment - 1);
        auto allocation = std::make_shared<Allocation>(inUse, wanted);
        if (bytes > blockSize)
        {
            allocation->block = wrap(Block::map((bytes + hugePage - 1) & ~(hugePage - 1)));
            if (allocation->block != nullptr)
                start = allocation->block->base;
        }
        else
        {
            const std::lock_guard<std::mutex> l(mutex);
            auto block = current.lock();
            if (block == nullptr || block->size - block->used < bytes)
                current = block = wrap(takeSpare());
            if (block != nullptr)
            {
                start = block->base + block->used;
                block->used += bytes;
                allocation->block = std::move(block);
            }
        }
        if (allocation->block != nullptr)
        {
            ASAN_UNPOISON_MEMORY_REGION(start, wanted);
        }
        else
        {
            allocation->heap.reset(new char[wanted]);
            start = allocation->heap.get();
        }
        return allocation;
    }

    // Bytes that allocations hold now.
    std::size_t bytesInUse() const noexcept { return inUse.load(std::memory_order_relaxed); }

    // Unmaps the emptied blocks kept for reuse.
    void releaseSpare()
    {
        std::vector<Block*> blocks;
        {
            const std::lock_guard<std::mutex> l(spareMutex);
            blocks.swap(spare);
        }
        for (auto* block : blocks)
            delete block;
    }

private:
    static constexpr std::size_t hugePage = std::size_t(2) << 20;
    static constexpr std::size_t blockSize = std::size_t(4) << 20;
    static constexpr std::size_t alignment = 64;
#if defined(__SANITIZE_ADDRESS__)
    static constexpr std::size_t gap = 64;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    static constexpr std::size_t gap = 64;
#else
    static constexpr std::size_t gap = 0;
#endif
#else
    static constexpr std::size_t gap = 0;
#endif

    struct Block
    {
        static Block* map(std::size_t size)
        {
            // Mapped one huge page larger, then trimmed to a huge-page boundary.
            void* mapped =
                mmap(nullptr, size + hugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (mapped == MAP_FAILED)
                return nullptr;
            auto* raw = static_cast<char*>(mapped);
            auto* base = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(raw) + hugePage - 1) &
                                                 ~std::uintptr_t(hugePage - 1));
            if (base > raw)
                munmap(raw, static_cast<std::size_t>(base - raw));
            if (const auto tail = static_cast<std::size_t>(raw + hugePage - base); tail > 0)
                munmap(base + size, tail);
            madvise(base, size, MADV_HUGEPAGE);
            ASAN_POISON_MEMORY_REGION(base, size);
            auto* block = new Block();
            block->base = base;
            block->size = size;
            return block;
        }
        ~Block()
        {
            ASAN_UNPOISON_MEMORY_REGION(base, size);
            munmap(base, size);
        }

        char* base = nullptr;
        std::size_t size = 0;
        std::size_t used = 0; // the shared block's under the mutex
    };

    // One allocation: where it lies, and its bytes counted while it lives.
    struct Allocation
    {
        Allocation(std::atomic<std::size_t>& counterToUse, std::size_t bytesToUse)
            : counter(counterToUse), bytes(bytesToUse)
        {
            counter += bytes;
        }
        ~Allocation() { counter -= bytes; }

        std::atomic<std::size_t>& counter;
        const std::size_t bytes;
        std::shared_ptr<Block> block;
        std::unique_ptr<char[]> heap; // where no block could be mapped

        JUCE_DECLARE_NON_COPYABLE(Allocation)
    };

    // A block that goes back to the spare ones when its last allocation goes.
    std::shared_ptr<Block> wrap(Block* block)
    {
        if (block == nullptr)
            return nullptr;
        return std::shared_ptr<Block>(block, [this](Block* emptied) { keepOrUnmap(emptied); });
    }

    Block* takeSpare()
    {
        {
            const std::lock_guard<std::mutex> l(spareMutex);
            if (!spare.empty())
            {
                auto* block = spare.back();
                spare.pop_back();
                return block;
            }
        }
        return Block::map(blockSize);
    }

    void keepOrUnmap(Block* block)
    {
        if (block->size == blockSize)
        {
            const std::lock_guard<std::mutex> l(spareMutex);
            if (spare.size() < maxSpareBlocks)
            {
                block->used = 0;
                ASAN_POISON_MEMORY_REGION(block->base, block->size);
                spare.push_back(block);
                return;
            }
        }
        delete block;
    }

    static constexpr std::size_t maxSpareBlocks = 2;

    std::mutex mutex;
    std::weak_ptr<Block> current;
    std::atomic<std::size_t> inUse{0};
    // Taken after `mutex` when both are.
    std::mutex spareMutex;
    std::vector<Block*> spare;
};

constexpr double attackSeconds = 0.0;
constexpr double releaseSeconds = static_cast<double>(0.2f);
constexpr double maxLengthSeconds = 20.0;
constexpr int spareFrames = 4;
// Frames decoded at a time.
constexpr int decodeChunkFrames = 16384;

using Sample = KadenzoSamplerSound::Sample;
constexpr float sampleScale = KadenzoSamplerSound::sampleScale;

// Tells the JUCE sound the shape of a recording decoded before; reads as
// silence.
class RecordingShape : public juce::AudioFormatReader
{
public:
    explicit RecordingShape(const KadenzoSamplerSound::Recording& recording)
        : juce::AudioFormatReader(nullptr, "recording")
    {
        sampleRate = recording.sampleRate;
        numChannels = static_cast<unsigned int>(recording.numChannels);
        lengthInSamples = recording.numFrames;
        bitsPerSample = 32;
        usesFloatingPointData = true;
    }

    // An lvalue for the JUCE constructor, which takes a reader by reference.
    static juce::AudioFormatReader& of(RecordingShape&& shape) noexcept { return shape; }

    bool readSamples(int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer, juce::int64,
                     int numSamples) override
    {
        for (int channel = 0; channel < numDestChannels; ++channel)
            if (destChannels[channel] != nullptr)
                std::fill_n(destChannels[channel] + startOffsetInDestBuffer, numSamples, 0);
        return true;
    }
};

// Four-point, third-order Lagrange interpolation, aligned with the source
// (no delay); samples outside the recording count as silence. The weights
// of the four samples around a position at fraction t past sample i.
struct LagrangeWeights
{
    float beforeIt, atIt, afterIt, twoAfterIt;

    explicit LagrangeWeights(float t) noexcept
    {
        const float tp1 = t + 1.0f, tm1 = t - 1.0f, tm2 = t - 2.0f;
        beforeIt = -(1.0f / 6.0f) * t * tm1 * tm2;
        atIt = 0.5f * tp1 * tm1 * tm2;
        afterIt = -0.5f * tp1 * t * tm2;
        twoAfterIt = (1.0f / 6.0f) * tp1 * t * tm1;
    }

    float apply(const Sample* in, int inCount, int i) const noexcept
    {
        // Each sample as the float it stands for (exact), written out: this
        // runs for every sample of every copy.
        if (i >= 1 && i + 2 < inCount)
            return beforeIt * (static_cast<float>(in[i - 1]) * sampleScale) +
                   atIt * (static_cast<float>(in[i]) * sampleScale) +
                   afterIt * (static_cast<float>(in[i + 1]) * sampleScale) +
                   twoAfterIt * (static_cast<float>(in[i + 2]) * sampleScale);
        const auto at = [in, inCount](int k)
        { return k >= 0 && k < inCount ? KadenzoSamplerSound::toFloat(in[k]) : 0.0f; };
        return beforeIt * at(i - 1) + atIt * at(i) + afterIt * at(i + 1) + twoAfterIt * at(i + 2);
    }
};

// Output sample j lies at input position j * speedRatio; each is worked out
// in float, then rounded to 16 bits.
void resampleChannel(const Sample* in, int inCount, Sample* out, int outCount, double speedRatio) noexcept
{
    for (int j = 0; j < outCount; ++j)
    {
        const double position = j * speedRatio;
        const auto i = static_cast<int>(position);
        out[j] = KadenzoSamplerSound::toSample(
            LagrangeWeights(static_cast<float>(position - i)).apply(in, inCount, i));
    }
}

// The same where the rates are whole numbers in a small ratio (44.1 kHz to
// 48 kHz: 160 output samples per 147 input ones): the positions repeat
// their fractions, whose weights are worked out once.
class RationalResampler
{
public:
    static constexpr int maxPhases = 4096;

    static std::optional<RationalResampler> forRates(double fromRate, double toRate)
    {
        if (fromRate != std::floor(fromRate) || toRate != std::floor(toRate) || fromRate < 1.0 ||
            toRate < 1.0 || fromRate > 1.0e6 || toRate > 1.0e6)
            return std::nullopt;
        const auto from = static_cast<long>(fromRate), to = static_cast<long>(toRate);
        const long divisor = std::gcd(from, to);
        if (to / divisor > maxPhases)
            return std::nullopt;
        return RationalResampler(static_cast<int>(from / divisor), static_cast<int>(to / divisor));
    }

    void run(const Sample* in, int inCount, Sample* out, int outCount) const noexcept
    {
        const int whole = step / phases, part = step % phases;
        int i = 0, phase = 0;
        for (int j = 0; j < outCount; ++j)
        {
            out[j] = KadenzoSamplerSound::toSample(weights[std::size_t(phase)].apply(in, inCount, i));
            i += whole;
            phase += part;
            if (phase >= phases)
            {
                phase -= phases;
                ++i;
            }
        }
    }

private:
    // Each output sample moves `step` / `phases` input samples on.
    RationalResampler(int stepToUse, int phasesToUse) : step(stepToUse), phases(phasesToUse)
    {
        weights.reserve(std::size_t(phases));
        for (int phase = 0; phase < phases; ++phase)
            weights.emplace_back(static_cast<float>(static_cast<double>(phase) / phases));
    }

    int step, phases;
    std::vector<LagrangeWeights> weights;
};
} // namespace

KadenzoSamplerSound::Sample KadenzoSamplerSound::toSample(float value) noexcept
{
    const float scaled = value * 32768.0f;
    if (scaled > -32768.0f && scaled < 32767.0f)
        return static_cast<Sample>(std::lrint(scaled));
    // Out of range, or NaN (for which no comparison holds).
    return scaled >= 32767.0f ? Sample(32767) : scaled <= -32768.0f ? Sample(-32768) : Sample(0);
}

int KadenzoSamplerSound::keptLength(juce::int64 lengthInSamples, double sampleRate) noexcept
{
    if (lengthInSamples <= 0 || !(sampleRate > 0.0))
        return 0;
    return static_cast<int>(
        juce::jmin(lengthInSamples, static_cast<juce::int64>(maxLengthSeconds * sampleRate)));
}

KadenzoSamplerSound::Recording KadenzoSamplerSound::allocateRecording(int numChannels, int numFrames,
                                                                      double sampleRate)
{
    Recording recording;
    if (numChannels < 1 || numChannels > 2 || numFrames < 1 || !(sampleRate > 0.0) ||
        numFrames > keptLength(std::numeric_limits<int>::max(), sampleRate))
        return recording;
    const int frames = numFrames + spareFrames;
    void* start = nullptr;
    recording.memory = RecordingMemory::instance().allocate(
        static_cast<std::size_t>(numChannels) * static_cast<std::size_t>(frames) * sizeof(Sample), start);
    auto* samples = static_cast<Sample*>(start);
    for (int channel = 0; channel < numChannels; ++channel)
    {
        recording.channels[std::size_t(channel)] =
            samples + static_cast<std::size_t>(channel) * std::size_t(frames);
        std::fill_n(recording.channels[std::size_t(channel)] + numFrames, spareFrames, Sample(0));
    }
    recording.numChannels = numChannels;
    recording.numFrames = numFrames;
    recording.sampleRate = sampleRate;
    return recording;
}

KadenzoSamplerSound::AudioMemory KadenzoSamplerSound::getAudioMemoryInUse() noexcept
{
    return {RecordingMemory::instance().bytesInUse(), RecordingMemory::forPlayback().bytesInUse()};
}

void KadenzoSamplerSound::releaseSpareMemory()
{
    RecordingMemory::instance().releaseSpare();
    RecordingMemory::forPlayback().releaseSpare();
}

KadenzoSamplerSound::Recording KadenzoSamplerSound::decode(juce::AudioFormatReader& source)
{
    const int length = keptLength(source.lengthInSamples, source.sampleRate);
    const int channels = static_cast<int>(juce::jmin(2u, source.numChannels));
    if (length <= 0 || channels <= 0)
        return {};
    auto recording = allocateRecording(channels, length, source.sampleRate);
    if (recording.memory == nullptr)
        return recording;

    // The spare frames are read too: past a cut at 20 s they go on with the
    // recording.
    const int frames = length + spareFrames;
    if (!source.usesFloatingPointData && source.bitsPerSample >= 1 && source.bitsPerSample <= 16)
    {
        // Integer audio of 16 bits or fewer comes left-justified in 32 bits:
        // its top half is the very sample that the float it stands for
        // rounds to, so it is taken as it is.
        std::array<int, 2 * 4096> chunk;
        constexpr int chunkFrames = static_cast<int>(chunk.size() / 2);
        int* const into[2] = {chunk.data(), chunk.data() + chunkFrames};
        for (int done = 0; done < frames;)
        {
            const int count = juce::jmin(frames - done, chunkFrames);
            source.read(into, channels, done, count, true);
            for (int channel = 0; channel < channels; ++channel)
            {
                const int* in = into[channel];
                Sample* out = recording.channels[std::size_t(channel)] + done;
                for (int i = 0; i < count; ++i)
                    out[i] = static_cast<Sample>(in[i] >> 16);
            }
            done += count;
        }
        return recording;
    }

    juce::AudioBuffer<float> chunk(channels, juce::jmin(frames, decodeChunkFrames));
    for (int done = 0; done < frames;)
    {
        const int count = juce::jmin(frames - done, chunk.getNumSamples());
        source.read(&chunk, 0, count, done, true, true);
        for (int channel = 0; channel < channels; ++channel)
        {
            const float* in = chunk.getReadPointer(channel);
            Sample* out = recording.channels[std::size_t(channel)] + done;
            for (int i = 0; i < count; ++i)
                out[i] = toSample(in[i]);
        }
        done += count;
    }
    return recording;
}

KadenzoSamplerSound::Recording KadenzoSamplerSound::decode(const Source& source)
{
    if (source.data == nullptr || source.size <= 0)
        return {};
    juce::FlacAudioFormat flac;
    std::unique_ptr<juce::AudioFormatReader> reader(flac.createReaderFor(
        new juce::MemoryInputStream(source.data, static_cast<size_t>(source.size), false), true));
    if (reader == nullptr)
        return {};
    return decode(*reader);
}

KadenzoSamplerSound::KadenzoSamplerSound(const juce::String& identifierToUse, juce::AudioFormatReader& reader,
                                         int noteToUse, int velocityMinToUse, int velocityMaxToUse,
                                         Source sourceToUse)
    // The JUCE sound reads only its 4 spare samples; the recording is read
    // below, into memory of our own.
    : juce::SamplerSound(identifierToUse, reader, allNotes(), juce::jlimit(0, 127, noteToUse), attackSeconds,
                         releaseSeconds, 0.0),
      identifier(identifierToUse), note(noteToUse), velocityMin(velocityMinToUse),
      velocityMax(velocityMaxToUse), recording(decode(reader)), source(sourceToUse)
{
    if (recording.memory != nullptr)
        playing = std::make_unique<PlaybackBuffer>(recording);
    playbacks[0] = playbackOf(playing.get(), recordingRate);
}

KadenzoSamplerSound::KadenzoSamplerSound(const juce::String& identifierToUse, const Recording& recordingToUse,
                                         int noteToUse, int velocityMinToUse, int velocityMaxToUse,
                                         Source sourceToUse)
    // The JUCE sound makes a buffer of the recording's shape and reads its 4
    // spare (silent) samples.
    : juce::SamplerSound(identifierToUse, RecordingShape::of(RecordingShape(recordingToUse)), allNotes(),
                         juce::jlimit(0, 127, noteToUse), attackSeconds, releaseSeconds, 0.0),
      identifier(identifierToUse), note(noteToUse), velocityMin(velocityMinToUse),
      velocityMax(velocityMaxToUse), source(sourceToUse)
{
    if (recordingToUse.memory != nullptr && recordingToUse.numFrames > 0 && recordingToUse.numChannels > 0)
    {
        recording = recordingToUse;
        playing = std::make_unique<PlaybackBuffer>(recording);
    }
    playbacks[0] = playbackOf(playing.get(), recordingRate);
}

KadenzoSamplerSound::Recording KadenzoSamplerSound::getRecording() const
{
    return recording;
}

KadenzoSamplerSound::Playback KadenzoSamplerSound::playbackOf(const PlaybackBuffer* data,
                                                              double rate) noexcept
{
    if (data == nullptr || data->getNumChannels() <= 0 || data->getNumSamples() <= 0)
        return {{}, -1, rate};
    const int channels = data->getNumChannels();
    return {{data->getReadPointer(0), data->getReadPointer(channels > 1 ? 1 : 0)},
            data->getNumSamples() - 1,
            rate};
}

KadenzoSamplerSound::PlaybackBuffer::PlaybackBuffer(const Recording& recordingToUse)
    : recording(recordingToUse), memory(recordingToUse.memory),
      numChannels(recordingToUse.memory != nullptr ? juce::jlimit(0, 2, recordingToUse.numChannels) : 0),
      numSamples(numChannels > 0 ? recordingToUse.numFrames + spareFrames : 0)
{
    for (int channel = 0; channel < numChannels; ++channel)
        channels[std::size_t(channel)] = recordingToUse.channels[std::size_t(channel)];
}

KadenzoSamplerSound::PlaybackBuffer::PlaybackBuffer(int numChannelsToUse, int numSamplesToUse)
    : numChannels(juce::jlimit(0, 2, numChannelsToUse)), numSamples(juce::jmax(0, numSamplesToUse))
{
    void* start = nullptr;
    memory = RecordingMemory::forPlayback().allocate(
        static_cast<std::size_t>(numChannels) * static_cast<std::size_t>(numSamples) * sizeof(Sample), start);
    auto* samples = static_cast<Sample*>(start);
    for (int channel = 0; channel < numChannels; ++channel)
        channels[std::size_t(channel)] =
            samples + static_cast<std::size_t>(channel) * std::size_t(numSamples);
}

std::unique_ptr<KadenzoSamplerSound::PlaybackBuffer> KadenzoSamplerSound::makePlaybackData(double rate) const
{
    if (!(rate > 0.0))
        return nullptr;
    // The recording, decoded again when the sound let it go.
    const auto from = recording.memory != nullptr ? recording : decode(source);
    if (from.memory == nullptr || from.numFrames <= 0)
        return nullptr;
    if (rate == recordingRate)
        return std::make_unique<PlaybackBuffer>(from);

    const double speedRatio = recordingRate / rate;
    const int inputSamples = from.numFrames + spareFrames;
    const auto outputSamples = static_cast<int>(std::ceil(inputSamples / speedRatio));
    auto result = std::make_unique<PlaybackBuffer>(from.numChannels, outputSamples);
    const auto rational = RationalResampler::forRates(recordingRate, rate);
    for (int channel = 0; channel < from.numChannels; ++channel)
    {
        const Sample* in = from.channels[std::size_t(channel)];
        if (rational.has_value())
            rational->run(in, inputSamples, result->getWritePointer(channel), outputSamples);
        else
            resampleChannel(in, inputSamples, result->getWritePointer(channel), outputSamples, speedRatio);
    }
    return result;
}

void KadenzoSamplerSound::swapPlaybackData(std::unique_ptr<PlaybackBuffer>& data, double rate) noexcept
{
    std::swap(playing, data);
    const int next = 1 - currentPlayback.load(std::memory_order_relaxed);
    playbacks[std::size_t(next)] = playbackOf(playing.get(), rate);
    currentPlayback.store(next, std::memory_order_release);

    if (playing != nullptr && playing->getRecording().memory != nullptr)
    {
        // The recording again, decoded anew or as it was.
        recording = playing->getRecording();
    }
    else if (source.data != nullptr && recording.memory != nullptr && rate != recordingRate)
    {
        // Voices play the copy; the recording can be decoded again. Its
        // shape stays.
        recording.memory = nullptr;
        recording.channels = {};
    }
}
} // namespace kadenzo
