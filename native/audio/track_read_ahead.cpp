/*
 * A thread decodes a track ahead of time into a ring buffer, from which read() copies samples
 * without waiting for a lock or for decoding. setPlan() stores where to play and how to loop under
 * planLock and raises the generation; the thread sees the change, restarts the ring under ringLock
 * and fills it from the new place. peek() and read() only try ringLock, and a generation that no
 * longer matches makes read() refuse. The position goes back to other threads through one atomic
 * word, which also carries the generation it belongs to.
 */
#include "audio/track_read_ahead.h"

namespace kadenzo
{
namespace
{
// Less free room than this counts as a full ring.
constexpr int minimumWrite = 256;
// The published word holds the generation's low 16 bits above a 48-bit position, so one load gives
// a pair that belongs together. Generation 3 at position 100 is (3 << 48) + 100.
constexpr int generationShift = 48;
constexpr juce::uint64 positionMask = (juce::uint64(1) << generationShift) - 1;
constexpr juce::uint32 generationMask = 0xffff;

// Where a plan's order jumps back: at `at` it goes on from `to`; `at` 0
// when it never does.
struct Wrap
{
    juce::int64 at = 0, to = 0;
};

// A section comes before looping the whole track. Its end is not cut to the track's length, so a
// longer section plays silence up to its end.
Wrap wrapOf(const TrackReadAhead::Plan& plan, juce::int64 length) noexcept
{
    if (plan.hasSection() && plan.sectionEnd > 0)
        return {plan.sectionEnd, juce::jmax(juce::int64(0), plan.sectionStart)};
    if (plan.looping && length > 0)
        return {length, 0};
    return {};
}
} // namespace

TrackReadAhead::TrackReadAhead(std::unique_ptr<juce::AudioFormatReader> r, int channels, int ringCapacity)
    : juce::Thread("trackReadAhead"), reader(std::move(r)), numChannels(juce::jlimit(1, 2, channels)),
      capacity(juce::jmax(8 * chunkSamples, ringCapacity)),
      totalLength(reader != nullptr ? juce::jmax(juce::int64(0), reader->lengthInSamples) : 0),
      ring(numChannels, capacity), scratch(numChannels, chunkSamples)
{
    // Both threads use the ring's memory through these pointers only.
    ring.clear();
    for (int ch = 0; ch < numChannels; ++ch)
        ringChannels[ch] = ring.getWritePointer(ch);
    // Generation 1 is the start of the track; the thread takes it up at once.
    requestedGeneration = 1;
    // Without a reader no thread runs and the ring stays empty, so waitUntilFilled() gives up at
    // once.
    if (reader != nullptr)
        startThread();
}

TrackReadAhead::~TrackReadAhead()
{
    stopThread(2000);
}

void TrackReadAhead::buildFrameIndex(juce::AudioFormatReader& reader)
{
    if (reader.lengthInSamples <= 0)
        return;
    juce::AudioBuffer<float> last((int)juce::jlimit(1u, 2u, reader.numChannels), 1);
    reader.read(&last, 0, 1, reader.lengthInSamples - 1, true, last.getNumChannels() > 1);
}

// With a loop of 1000 samples, position 2300 becomes 300. Without a wrap, a position past the
// track's end is kept, and fill() writes silence for it.
juce::int64 TrackReadAhead::normalise(const Plan& plan, juce::int64 length, juce::int64 position) noexcept
{
    position = juce::jmax(juce::int64(0), position);
    const auto wrap = wrapOf(plan, length);
    if (wrap.at > 0 && position >= wrap.at)
        position %= wrap.at;
    return position;
}

// For a section from 100 to 200, going 150 on from 180 takes 20 to the wrap; of the other 130, one
// whole round of 100 drops out, which leaves 130. Reaching the wrap exactly gives its start, so
// the result is always below wrap.at. The section must end after it starts, as its length is the
// divisor.
juce::int64 TrackReadAhead::advance(const Plan& plan, juce::int64 length, juce::int64 position,
                                    juce::int64 count) noexcept
{
    const auto wrap = wrapOf(plan, length);
    if (wrap.at <= 0)
        return position + count;
    position = normalise(plan, length, position);
    const auto toWrap = wrap.at - position;
    if (count < toWrap)
        return position + count;
    return wrap.to + (count - toWrap) % (wrap.at - wrap.to);
}

juce::uint64 TrackReadAhead::pack(juce::uint32 generation, juce::int64 position) const noexcept
{
    return (juce::uint64(generation & generationMask) << generationShift) |
           (juce::uint64(position) & positionMask);
}

void TrackReadAhead::setPlan(const Plan& plan, bool keepPosition)
{
    {
        const juce::ScopedLock sl(planLock);
        auto next = plan;
        // Has to come before the generation is raised: after that the published word no longer
        // matches, and the position would be read from the old request.
        if (keepPosition)
            next.position = positionLocked();
        next.position = normalise(next, totalLength, next.position);
        // Tells takeNewPlan() which generation the kept position came from, so that it can use the
        // newer position that playback has reached by then.
        keepFrom = requestedGeneration.load();
        keepRequested = keepPosition;
        requested = next;
        requestedGeneration.store(keepFrom + 1, std::memory_order_release);
    }
    notify();
}

TrackReadAhead::Plan TrackReadAhead::getPlan() const
{
    const juce::ScopedLock sl(planLock);
    return requested;
}

juce::int64 TrackReadAhead::getPosition() const
{
    const juce::ScopedLock sl(planLock);
    return positionLocked();
}

// Call with planLock held. Until the thread has taken up the latest plan, the published word still
// belongs to an older one, so the requested start is the answer and a seek shows at once.
juce::int64 TrackReadAhead::positionLocked() const
{
    const auto word = published.load(std::memory_order_acquire);
    if ((word >> generationShift) == (requestedGeneration.load() & generationMask))
        return juce::int64(word & positionMask);
    return requested.position;
}

void TrackReadAhead::setActive(bool shouldBeActive)
{
    active = shouldBeActive;
    // An inactive thread with a full ring sleeps without a timeout, so it must be woken here to
    // start topping up again.
    if (shouldBeActive)
        notify();
}

bool TrackReadAhead::waitUntilFilled(int timeoutMs) const
{
    if (reader == nullptr)
        return false;
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    for (;;)
    {
        const auto used = writeIndex.load() - readIndex.load();
        // Both tests are needed: the generation rules out a ring filled for an older plan, and the
        // level rules out one that has been read from since.
        if (filledGeneration.load() == requestedGeneration.load() && capacity - used < minimumWrite)
            return true;
        const auto left = end - juce::Time::getMillisecondCounterHiRes();
        if (left <= 0)
            return false;
        filledEvent.wait(juce::jlimit(1, 10, (int)left));
    }
}

// Takes no lock and does not compare generations, so just after setPlan() it may still give the
// old plan's position.
juce::int64 TrackReadAhead::getPublishedPosition() const noexcept
{
    return juce::int64(published.load(std::memory_order_acquire) & positionMask);
}

TrackReadAhead::Ahead TrackReadAhead::peek() const noexcept
{
    Ahead ahead;
    const juce::SpinLock::ScopedTryLockType sl(ringLock);
    if (!sl.isLocked())
        return ahead;
    ahead.valid = true;
    ahead.generation = segment.generation;
    ahead.position = segment.position;
    ahead.available = writeIndex.load(std::memory_order_acquire) - readIndex.load(std::memory_order_relaxed);
    const auto wrap = wrapOf(segment.plan, totalLength);
    ahead.wrapAt = wrap.at;
    ahead.wrapTo = wrap.to;
    return ahead;
}

// All or nothing: on false, dest and the read position are left as they were. Channels that the
// track lacks are cleared.
bool TrackReadAhead::read(juce::AudioBuffer<float>& dest, int startSample, int numSamples,
                          juce::uint32 generation) noexcept
{
    const juce::SpinLock::ScopedTryLockType sl(ringLock);
    if (!sl.isLocked() || numSamples <= 0 || numSamples > capacity || segment.generation != generation)
        return false;
    const auto from = readIndex.load(std::memory_order_relaxed);
    if (writeIndex.load(std::memory_order_acquire) - from < numSamples)
        return false;

    const int offset = int(from % capacity);
    // The copy splits at the ring's end. If the capacity were 4096, reading 512 from index 8000
    // would start at offset 3904, take 192 there and the other 320 from the front.
    const int first = juce::jmin(numSamples, capacity - offset);
    for (int ch = 0; ch < dest.getNumChannels(); ++ch)
    {
        if (ch >= numChannels)
        {
            dest.clear(ch, startSample, numSamples);
            continue;
        }
        dest.copyFrom(ch, startSample, ringChannels[ch] + offset, first);
        if (first < numSamples)
            dest.copyFrom(ch, startSample + first, ringChannels[ch], numSamples - first);
    }
    // Only after the copy, since this frees the room for the thread to overwrite.
    readIndex.store(from + numSamples, std::memory_order_release);
    segment.position = advance(segment.plan, totalLength, segment.position, numSamples);
    published.store(pack(segment.generation, segment.position), std::memory_order_release);
    return true;
}

void TrackReadAhead::run()
{
    while (!threadShouldExit())
    {
        // Checked before each chunk, so a new plan waits for one chunk of decoding at most.
        if (requestedGeneration.load(std::memory_order_acquire) != producerGeneration)
        {
            takeNewPlan();
            continue;
        }
        const auto used =
            writeIndex.load(std::memory_order_relaxed) - readIndex.load(std::memory_order_acquire);
        const auto room = capacity - int(used);
        if (room >= minimumWrite)
        {
            fill(juce::jmin(room, chunkSamples));
            continue;
        }
        filledGeneration = producerGeneration;
        filledEvent.signal();
        wait(active ? topUpPeriodMs : -1);
    }
}

// The request is copied under planLock, which is released before ringLock is taken, so the two are
// not held together. Should another request come meanwhile, run() sees the generation differ again
// and comes back here.
void TrackReadAhead::takeNewPlan()
{
    Plan plan;
    bool keep = false;
    juce::uint32 from = 0, generation = 0;
    {
        const juce::ScopedLock sl(planLock);
        plan = requested;
        keep = keepRequested;
        from = keepFrom;
        generation = requestedGeneration.load();
    }

    // The audio thread is not inside the ring while this lock is held.
    const juce::SpinLock::ScopedLockType sl(ringLock);
    auto start = plan.position;
    // Going on from where the audio thread is, when it still reads the plan
    // that the request was made from.
    if (keep && segment.generation == from)
        start = normalise(plan, totalLength, segment.position);
    segment.generation = generation;
    segment.plan = plan;
    segment.position = start;
    // Drops everything decoded for the old plan, even when the position is kept, because what
    // follows it may differ.
    readIndex.store(0, std::memory_order_relaxed);
    writeIndex.store(0, std::memory_order_release);
    published.store(pack(generation, start), std::memory_order_release);

    producerGeneration = generation;
    producerPlan = plan;
    producerPosition = start;
}

// count must not exceed the free room or the scratch buffer's chunk. Each pass writes one unbroken
// piece that stops at the ring's end, the wrap or the track's end, whichever is first: with a wrap
// at 200 and the producer at 150, the first piece has at most 50 samples. The producer's position
// stays below the wrap, so each piece has at least one sample and the loop ends.
void TrackReadAhead::fill(int count)
{
    const auto wrap = wrapOf(producerPlan, totalLength);
    auto index = writeIndex.load(std::memory_order_relaxed);
    while (count > 0)
    {
        const int offset = int(index % capacity);
        auto n = juce::int64(juce::jmin(count, capacity - offset));
        if (wrap.at > 0)
            n = juce::jmin(n, wrap.at - producerPosition);
        // Past the track's end there is silence, with no decoding.
        if (producerPosition >= totalLength)
        {
            for (int ch = 0; ch < numChannels; ++ch)
                juce::FloatVectorOperations::clear(ringChannels[ch] + offset, int(n));
        }
        else
        {
            n = juce::jmin(n, totalLength - producerPosition);
            reader->read(&scratch, 0, int(n), producerPosition, true, numChannels > 1);
            for (int ch = 0; ch < numChannels; ++ch)
                juce::FloatVectorOperations::copy(ringChannels[ch] + offset, scratch.getReadPointer(ch),
                                                  int(n));
        }
        producerPosition = advance(producerPlan, totalLength, producerPosition, n);
        index += n;
        count -= int(n);
    }
    // Stored last, with release order, so a reader that sees the new index also sees the samples
    // before it.
    writeIndex.store(index, std::memory_order_release);
}
} // namespace kadenzo
