#include "audio/kadenzo_sampler_sound.h"

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>

#include <cmath>
#include <mutex>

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
// after each.
class RecordingMemory
{
public:
    static RecordingMemory& instance()
    {
        // Lives until the process ends: sounds may go after static objects.
        static auto* memory = new RecordingMemory();
        return *memory;
    }

    // Room for `bytes`, or null when nothing could be mapped; the returned
    // holder keeps it. Any thread.
    std::shared_ptr<void> allocate(std::size_t bytes, float*& start)
    {
        start = nullptr;
        const auto wanted = bytes;
        bytes = (bytes + gap + alignment - 1) & ~(alignment - 1);
        std::shared_ptr<Block> block;
        if (bytes > blockSize)
        {
            block = Block::map((bytes + hugePage - 1) & ~(hugePage - 1));
            if (block == nullptr)
                return nullptr;
            start = reinterpret_cast<float*>(block->base);
        }
        else
        {
            const std::lock_guard<std::mutex> l(mutex);
            block = current.lock();
            if (block == nullptr || block->size - block->used < bytes)
                current = block = Block::map(blockSize);
            if (block == nullptr)
                return nullptr;
            start = reinterpret_cast<float*>(block->base + block->used);
            block->used += bytes;
        }
        ASAN_UNPOISON_MEMORY_REGION(start, wanted);
        return block;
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
        static std::shared_ptr<Block> map(std::size_t size)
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
            auto block = std::make_shared<Block>();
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

    std::mutex mutex;
    std::weak_ptr<Block> current;
};

constexpr double attackSeconds = 0.0;
constexpr double releaseSeconds = static_cast<double>(0.2f);
constexpr double maxLengthSeconds = 20.0;

// Four-point, third-order Lagrange interpolation, aligned with the source
// (no delay); samples outside the recording count as silence.
void resampleChannel(const float* in, int inCount, float* out, int outCount, double speedRatio) noexcept
{
    const auto at = [in, inCount](int i) { return i >= 0 && i < inCount ? in[i] : 0.0f; };
    const auto interpolate = [](float t, float xm1, float x0, float x1, float x2)
    {
        const float tp1 = t + 1.0f, tm1 = t - 1.0f, tm2 = t - 2.0f;
        return (1.0f / 6.0f) * (tp1 * t * tm1 * x2 - t * tm1 * tm2 * xm1) +
               0.5f * (tp1 * tm1 * tm2 * x0 - tp1 * t * tm2 * x1);
    };
    for (int j = 0; j < outCount; ++j)
    {
        const double position = j * speedRatio;
        const auto i = static_cast<int>(position);
        const auto t = static_cast<float>(position - i);
        out[j] = i >= 1 && i + 2 < inCount ? interpolate(t, in[i - 1], in[i], in[i + 1], in[i + 2])
                                           : interpolate(t, at(i - 1), at(i), at(i + 1), at(i + 2));
    }
}
} // namespace

KadenzoSamplerSound::KadenzoSamplerSound(const juce::String& identifierToUse, juce::AudioFormatReader& source,
                                         int noteToUse, int velocityMinToUse, int velocityMaxToUse)
    // The JUCE sound reads only its 4 spare samples; the recording is read
    // below, into memory of our own.
    : juce::SamplerSound(identifierToUse, source, allNotes(), juce::jlimit(0, 127, noteToUse), attackSeconds,
                         releaseSeconds, 0.0),
      identifier(identifierToUse), note(noteToUse), velocityMin(velocityMinToUse),
      velocityMax(velocityMaxToUse)
{
    if (auto* buffer = getAudioData())
    {
        const int length = juce::jmin(static_cast<int>(source.lengthInSamples),
                                      static_cast<int>(maxLengthSeconds * source.sampleRate));
        const int channels = buffer->getNumChannels();
        const int frames = length + 4;
        float* memory = nullptr;
        recordingMemory = RecordingMemory::instance().allocate(
            static_cast<std::size_t>(channels) * static_cast<std::size_t>(frames) * sizeof(float), memory);
        if (memory != nullptr)
        {
            float* channelData[2] = {memory, memory + frames};
            buffer->setDataToReferTo(channelData, channels, frames);
        }
        else
        {
            buffer->setSize(channels, frames);
        }
        source.read(buffer, 0, frames, 0, true, true);
    }
    const auto* data = getAudioData();
    playbacks[0] = {data, data != nullptr ? data->getNumSamples() - 1 : -1, recordingRate};
}

std::unique_ptr<juce::AudioBuffer<float>> KadenzoSamplerSound::makePlaybackData(double rate) const
{
    const auto* source = getAudioData();
    if (source == nullptr || rate <= 0.0 || rate == recordingRate)
        return nullptr;

    const double speedRatio = recordingRate / rate;
    const int inputSamples = source->getNumSamples();
    const auto outputSamples = static_cast<int>(std::ceil(inputSamples / speedRatio));
    auto result = std::make_unique<juce::AudioBuffer<float>>(source->getNumChannels(), outputSamples);
    for (int channel = 0; channel < source->getNumChannels(); ++channel)
        resampleChannel(source->getReadPointer(channel), inputSamples, result->getWritePointer(channel),
                        outputSamples, speedRatio);
    return result;
}

void KadenzoSamplerSound::swapPlaybackData(std::unique_ptr<juce::AudioBuffer<float>>& data,
                                           double rate) noexcept
{
    std::swap(resampled, data);
    const int next = 1 - currentPlayback.load(std::memory_order_relaxed);
    const auto* now = resampled != nullptr ? resampled.get() : getAudioData();
    playbacks[std::size_t(next)] = {now, now != nullptr ? now->getNumSamples() - 1 : -1, rate};
    currentPlayback.store(next, std::memory_order_release);
}
} // namespace kadenzo
