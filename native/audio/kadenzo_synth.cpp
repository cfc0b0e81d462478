/*
 * Turns device MIDI, queued hits and metronome clicks into drum voices and renders them block by
 * block. The three inputs meet in startHit, which picks the note, the sound and a free voice.
 * Changes to sounds and assignments are made under the synthesiser lock and published as a whole
 * copy, which the next block takes by atomic exchange instead of locking. A background job
 * resamples loaded sounds when the device rate changes; it uses blockCount to learn when a
 * replaced copy can be freed.
 */
#include "audio/kadenzo_synth.h"

#include "audio/embedded_samples.h"
#include "audio/output_recorder.h"

#include <pthread.h>

#include <array>
#include <vector>

namespace kadenzo
{
namespace
{
// Compared after the sign has been removed: noteOn(-12, ...) is an internal hit on channel 12 and
// gets metronomeGain.
constexpr int metronomeChannel = 12;
constexpr int songDrumChannel = 11;
constexpr int closedHiHat = 42;
constexpr int pedalHiHat = 44;
constexpr int openHiHat = 46;
// Lies above the 0 to 127 of MIDI, so no device note can collide with it; applyHiHatRule produces
// it.
constexpr int halfOpenHiHat = 146;

// Note of each electronic-kit part id.
constexpr std::array<int, 23> partNotes = {46, 46, 44, 42, 42, 51, 51, 53, 49, 49, 49, 38,
                                           36, 50, 45, 41, 44, 38, 46, 42, 36, 46, 46};

template <typename Fn> void forEachListener(juce::Array<KadenzoSynth::Listener*>& listeners, Fn&& fn)
{
    // Runs backwards and checks the index again because a callback may remove listeners. With
    // three listeners, if the callback at index 2 removes two, index 1 is skipped and index 0 is
    // still called.
    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            fn(*listeners.getUnchecked(i));
}
} // namespace

KadenzoSynth::KadenzoSynth() : playing(std::make_unique<PlayState>())
{
    // Room for a full device queue: the audio thread never grows it.
    blockMessages.ensureSize(16 * DeviceMidiQueue::capacity);
    // Starts at the recordings' own rate, where sounds need no resampled copy, until a device
    // reports its rate.
    deviceMidi.reset(KadenzoSamplerSound::recordingRate);
    juce::Synthesiser::setCurrentPlaybackSampleRate(KadenzoSamplerSound::recordingRate);
    rateJob = std::make_unique<BackgroundJob>("soundRate", [this] { resampleSoundsToRate(); });
}

KadenzoSynth::~KadenzoSynth()
{
    // Goes first, because its job reads the sounds, the playback rate and the block count of this
    // object.
    rateJob.reset();
    // A synthesiser that never listened leaves the process's handler unmade:
    // making it here starts its threads while the process may be ending.
    if (listensToDevices)
    {
        MidiDeviceHandler::getInstance().removePortThreadListener(this);
        MidiDeviceHandler::getInstance().removeListener(this);
    }
    // Both slots hold raw pointers that own their state, so whatever was never taken is deleted
    // here; null is fine.
    delete pendingState.exchange(nullptr);
    delete handedBack.exchange(nullptr);
    playing.reset();
    const juce::ScopedLock sl(lock);
    assignments.clear();
    sounds.clear();
}

void KadenzoSynth::addListener(Listener* listener)
{
    listeners.addIfNotAlreadyThere(listener);
}

// The voices made here are the polyphony limit, since findFreeVoice never steals one. They must be
// KadenzoSynthesiserVoice objects, because chokeOpenHiHats and startHit cast to that type
// unchecked. Call it once: a second call would add another numVoices voices.
void KadenzoSynth::initialise()
{
    {
        const juce::ScopedLock sl(lock);
        for (int i = 0; i < numVoices; ++i)
            addVoice(new KadenzoSynthesiserVoice());
    }
    MidiDeviceHandler::getInstance().addListener(this);
    MidiDeviceHandler::getInstance().addPortThreadListener(this);
    listensToDevices = true;
}

void KadenzoSynth::setRandomSeed(juce::int64 seed)
{
    // Written before the flag, so a block that sees the flag finds the new seed.
    pendingSeed = seed;
    seedPending = true;
}

int KadenzoSynth::remapNote(int note)
{
    // Reads the list that setAssignments changes, hence the lock; blocks call remapNoteIn on their
    // own published copy instead.
    const juce::ScopedLock sl(lock);
    return remapNoteIn(assignments, note, assignmentNote);
}

// A non-zero learnNote overrides the list. Otherwise the first assignment with this MIDI note and
// a part id inside partNotes decides: note 60 assigned to part 11 becomes 38. An entry with an id
// out of range is passed over and the search goes on; with no match the note stays as it is.
int KadenzoSynth::remapNoteIn(const juce::ReferenceCountedArray<Assignment>& list, int note, int learnNote)
{
    if (learnNote != 0)
        return learnNote;
    for (const auto* assignment : list)
        if (assignment->midiNote == note && assignment->assignmentPartId >= 0 &&
            assignment->assignmentPartId < static_cast<int>(partNotes.size()))
            return partNotes[static_cast<size_t>(assignment->assignmentPartId)];
    return note;
}

// The sign of the pedal value selects one of two scales. Negative values are shifted by 128 and
// change only the closed note: -100 gives position 28, so half open, while 30 and above is open
// and below 10 closed. Values from zero up run the other way and change both the closed and the
// open note: 0 to 50 is open, 51 to 80 half open, above 80 closed.
int KadenzoSynth::applyHiHatRule(int note, int pedalValue) noexcept
{
    if (pedalValue < 0)
    {
        const int position = pedalValue + 128;
        if (note != closedHiHat)
            return note;
        if (position >= 30)
            return openHiHat;
        return position >= 10 ? halfOpenHiHat : closedHiHat;
    }
    if (note != closedHiHat && note != openHiHat)
        return note;
    if (pedalValue > 80)
        return closedHiHat;
    return pedalValue >= 51 ? halfOpenHiHat : openHiHat;
}

// Takes the channel without its sign. The internal flag is needed as well, so that a device
// playing on channel 11 or 12 still gets drumGain.
float KadenzoSynth::gainForChannel(int channel, bool internal) const noexcept
{
    if (internal && channel == metronomeChannel)
        return metronomeGain;
    if (internal && channel == songDrumChannel)
        return songDrumGain;
    return drumGain;
}

// Returns null when no voice is free, whatever the steal flag says; startHit then drops the new
// hit and the sounding ones ring on.
juce::SynthesiserVoice* KadenzoSynth::findFreeVoice(juce::SynthesiserSound* sound, int, int, bool) const
{
    for (auto* voice : voices)
        if (!voice->isVoiceActive() && voice->canPlaySound(sound))
            return voice;
    return nullptr;
}

void KadenzoSynth::chokeOpenHiHats()
{
    for (auto* v : voices)
        if (auto* voice = static_cast<KadenzoSynthesiserVoice*>(v);
            voice->getNote() == openHiHat || voice->getNote() == halfOpenHiHat)
            voice->startTailFade();
}

// Stores the pedal value and gain of this moment, so a change before the next block does not alter
// the hit. A negative channel marks an internal hit.
void KadenzoSynth::noteOn(int channel, int note, float velocity)
{
    const bool internal = channel < 0;
    queuedHits.add({juce::Time::getMillisecondCounterHiRes(), channel, note, velocity, hiHatPedalValue,
                    gainForChannel(internal ? -channel : channel, internal)});
}

void KadenzoSynth::startQueuedHits()
{
    // Reads and clears the flag in one step, so a seed is applied once. The generator is seeded
    // here, where blocks also draw from it, rather than in the thread that calls setRandomSeed.
    if (seedPending.exchange(false))
        random.setSeed(pendingSeed);
    // The latest sounds and assignments, once the copy handed back before
    // has been taken.
    if (handedBack.load() == nullptr)
        if (auto* next = pendingState.exchange(nullptr))
        {
            // The block does not delete the old state, since that could free sounds while audio is
            // due. It hands the state back for publishPlayState or releaseRetiredSounds to delete.
            // The slot was just seen empty and is filled only here, so the store loses nothing.
            auto* previous = playing.release();
            playing.reset(next);
            handedBack.store(previous);
        }

    const double nowMs = juce::Time::getMillisecondCounterHiRes();
    queuedHits.take(
        [&](const QueuedHit& hit)
        {
            // A hit that waited longer than staleEventMs, for instance while no blocks ran, is
            // skipped rather than played late.
            if (hit.timeMs >= nowMs - staleEventMs)
                startHit(hit.channel, hit.note, hit.velocity, hit.pedalValue, hit.gain);
        });
}

// Device notes are remapped first, then the pedal rule is applied; internal notes skip the
// remapping but still follow the pedal. The order matters, because an assignment can turn some
// other pad into a hi-hat note that the pedal then changes.
void KadenzoSynth::startHit(int channel, int note, float velocity, int pedalValue, float gain)
{
    const bool internal = channel < 0;
    bool followPedal = true;
    if (internal)
    {
        channel = -channel;
    }
    else
    {
        // Read once, so that the remapping and the pedal decision agree even if the value changes
        // meanwhile. While a note is being learned, the pedal leaves it alone.
        const int learnNote = assignmentNote;
        followPedal = learnNote == 0;
        note = remapNoteIn(playing->assignments, note, learnNote);
    }

    // Decided before the pedal rule, so a closed note fades the ringing open hi-hats even if the
    // pedal then turns it into an open one. The new voice has not started yet and so is not faded
    // itself.
    if (note == closedHiHat || note == pedalHiHat)
        chokeOpenHiHats();

    if (followPedal)
        note = applyHiHatRule(note, pedalValue);

    // A fixed array on the stack, so collecting allocates nothing; matches beyond maxCandidates
    // are ignored.
    std::array<juce::SynthesiserSound*, maxCandidates> candidates;
    int count = 0;
    const auto collect = [&](int wanted)
    {
        for (auto* s : playing->sounds)
        {
            // Velocity bounds are 0 to 127 and inclusive, scaled to the hit's 0 to 1: a sound
            // ranged 40 to 90 takes about 0.31 to 0.71, so 0.5 fits. Overlapping ranges give
            // several candidates.
            auto* sound = static_cast<KadenzoSamplerSound*>(s);
            if (count < maxCandidates && sound->getNote() == wanted &&
                velocity >= static_cast<float>(sound->getVelocityMin()) / 127.0f &&
                velocity <= static_cast<float>(sound->getVelocityMax()) / 127.0f)
                candidates[static_cast<size_t>(count++)] = sound;
        }
    };
    collect(note);
    // A kit without a matching half-open sample falls back to its open one; the note itself stays
    // half open.
    if (count == 0 && note == halfOpenHiHat)
        collect(openHiHat);
    if (count == 0)
        return;

    // Draws a random number only when there is a choice, so hits with a single candidate do not
    // advance a seeded sequence.
    auto* sound = candidates[static_cast<size_t>(count > 1 ? random.nextInt(count) : 0)];
    auto* voice = static_cast<KadenzoSynthesiserVoice*>(findFreeVoice(sound, channel, note, false));
    if (voice == nullptr)
        return;

    // Velocity and gain are set before startVoice, so the voice has them when its note begins.
    voice->setVelocity(velocity);
    voice->setChannelGain(gain);
    startVoice(voice, sound, juce::jlimit(1, 16, channel), note, velocity);
}

// Call it with the synthesiser lock held, since it copies both lists. The copies hold references,
// not audio. Emptying handedBack also lets the next block take the new state, which
// startQueuedHits refuses while that slot is full.
void KadenzoSynth::publishPlayState()
{
    auto next = std::make_unique<PlayState>();
    next->sounds = sounds;
    next->assignments = assignments;
    delete handedBack.exchange(nullptr);
    // A copy that no block took yet is replaced whole.
    delete pendingState.exchange(next.release());
}

// Adds the sound at whatever rate it has; soundLoaded is the path that prepares it for the
// playback rate first.
juce::SynthesiserSound* KadenzoSynth::addSound(const juce::SynthesiserSound::Ptr& sound)
{
    const juce::ScopedLock sl(lock);
    sounds.add(sound);
    publishPlayState();
    return sound.get();
}

void KadenzoSynth::removeAllSounds()
{
    juce::ReferenceCountedArray<juce::SynthesiserSound> removed;
    {
        const juce::ScopedLock sl(lock);
        sounds.swapWith(removed);
        publishPlayState();
    }
    {
        // Voices may still play them: they go when nothing else holds them.
        const juce::ScopedLock retired(retiredLock);
        retiredSounds.addArray(removed);
    }
    // Drops the local references first, because releaseRetiredSounds frees only sounds whose count
    // is down to one.
    removed.clear();
    releaseRetiredSounds();
}

// Deletes the handed-back state first, as its references would keep the counts above one. A count
// of one means that the retired list is the last holder. Sounds still held elsewhere stay for a
// later call, such as the one in soundLoaded.
void KadenzoSynth::releaseRetiredSounds()
{
    delete handedBack.exchange(nullptr);
    const juce::ScopedLock retired(retiredLock);
    for (int i = retiredSounds.size(); --i >= 0;)
        if (retiredSounds.getObjectPointerUnchecked(i)->getReferenceCount() == 1)
            retiredSounds.remove(i);
}

void KadenzoSynth::setAssignments(juce::ReferenceCountedArray<Assignment> newAssignments)
{
    const juce::ScopedLock sl(lock);
    assignments.swapWith(newAssignments);
    publishPlayState();
    // The previous list is released by the caller's copy.
}

void KadenzoSynth::prepareSound(KadenzoSamplerSound& sound)
{
    // A sound that no block plays yet: the previous copy goes at once.
    const double rate = playbackRate;
    if (sound.getPlaybackRate() != rate)
    {
        // After the swap, data owns the previous copy and frees it at the end of this scope,
        // without waiting for blocks. That is why a sound already in the published list must not
        // come through here.
        auto data = sound.makePlaybackData(rate);
        sound.swapPlaybackData(data, rate);
    }
}

void KadenzoSynth::soundLoaded(KadenzoSamplerSound::Ptr sound)
{
    if (sound == nullptr)
        return;
    releaseRetiredSounds();
    // Resampling is slow, so it runs unlocked and the rate is checked again under the lock. If the
    // rate goes from 44,100 to 48,000 meanwhile, the check fails, the lock is released and the
    // sound is prepared again.
    for (;;)
    {
        // A sound that nothing else holds yet is prepared without the lock.
        prepareSound(*sound);
        const juce::ScopedLock sl(lock);
        // setPlaybackRate writes the rate under the same lock, so it cannot change between this
        // check and the add.
        if (sound->getPlaybackRate() == playbackRate)
        {
            sounds.add(sound.get());
            publishPlayState();
            return;
        }
    }
}

void KadenzoSynth::setPlaybackRate(double rate)
{
    if (rate <= 0.0)
        return;
    {
        const juce::ScopedLock sl(lock);
        // Set before the job is requested, so the job finds the new rate when it runs.
        playbackRate = rate;
        juce::Synthesiser::setCurrentPlaybackSampleRate(rate);
    }
    // Sounds loaded from now on are prepared for the new rate by
    // soundLoaded; the ones already there are resampled on the rate thread.
    rateJob->request();
}

// The returned copy holds references, so the sounds outlive a removeAllSounds while the rate
// thread works on them unlocked.
juce::ReferenceCountedArray<juce::SynthesiserSound> KadenzoSynth::copySounds()
{
    const juce::ScopedLock sl(lock);
    return sounds;
}

// The count is odd while renderNextBlock runs. If 7 is seen, this returns once the count has moved
// on, even if another block has begun by then: that one started after the swap and reads the new
// copy. An even count returns at once.
void KadenzoSynth::waitForBlockInProgress() const
{
    const auto seen = blockCount.load();
    while ((seen & 1) != 0 && blockCount.load() == seen)
        juce::Thread::sleep(1);
}

// Works in passes. Each pass takes one rate, resamples the sounds that differ from it and stops
// early when the rate changes or the thread must exit. Sounds already moved to an outdated rate
// are caught by the next pass.
void KadenzoSynth::resampleSoundsToRate()
{
    // Copies that blocks in progress may still read; freed once they ended.
    std::vector<std::unique_ptr<KadenzoSamplerSound::PlaybackBuffer>> replaced;
    const auto freeReplaced = [&]
    {
        if (replaced.empty())
            return;
        waitForBlockInProgress();
        replaced.clear();
    };
    for (;;)
    {
        const double rate = playbackRate;
        auto loaded = copySounds();
        for (auto* s : loaded)
        {
            // Shared sounds change rate only here, on this thread.
            auto* sound = static_cast<KadenzoSamplerSound*>(s);
            if (juce::Thread::currentThreadShouldExit() || playbackRate != rate)
                break;
            if (sound->getPlaybackRate() == rate)
                continue;
            // Made without the lock, because it allocates and computes; only the second rate check
            // and the swap are done under it.
            auto data = sound->makePlaybackData(rate);
            const juce::ScopedLock sl(lock);
            if (playbackRate != rate)
                break;
            sound->swapPlaybackData(data, rate);
            replaced.push_back(std::move(data));
        }
        // A sound is swapped again only after the blocks that read its
        // previous copy have ended.
        freeReplaced();
        // Leaves only if the rate held for the whole pass; otherwise it starts again with a fresh
        // copy of the list.
        if (juce::Thread::currentThreadShouldExit() || playbackRate == rate)
        {
            // Recordings decoded again came from the embedded set.
            KadenzoSamplerSound::releaseSpareMemory();
            releaseEmbeddedPages();
            return;
        }
    }
}

void KadenzoSynth::devicesChanged(juce::ReferenceCountedArray<MidiDeviceEntry> devices)
{
    forEachListener(listeners, [&](Listener& l) { l.devicesChanged(devices); });
}

void KadenzoSynth::hoverStateChanged(MidiDeviceEntry::Ptr entry, int lowByte, int pad)
{
    forEachListener(listeners, [&](Listener& l) { l.hoverStateChanged(entry, lowByte, pad); });
}

void KadenzoSynth::drumKitLoaded(double progress)
{
    forEachListener(listeners, [&](Listener& l) { l.drumKitLoaded(progress); });
}

void KadenzoSynth::loaderMessage(const juce::String& text)
{
    forEachListener(listeners, [&](Listener& l) { l.logText(text); });
}

void KadenzoSynth::metronomeClick(int channel, int note, float velocity, int frame)
{
    // The slot reaches the reader when this object goes out of scope, after the click has been
    // written and counted. The one free slot may lie in either part of the ring.
    const juce::AbstractFifo::ScopedWrite write(clickFifo, 1);
    // A full queue drops the click (never more than a few per block come).
    const int at = write.blockSize1 > 0 ? write.startIndex1 : write.blockSize2 > 0 ? write.startIndex2 : -1;
    if (at < 0)
        return;
    clickQueue[size_t(at)] = {channel, note, velocity, frame};
    // Counts only clicks that got a slot, which keeps it in step with clicksTaken. The separate
    // load and store need a single thread handing over clicks.
    clicksHanded.store(clicksHanded.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

void KadenzoSynth::metronomeStopped()
{
    // The metronome hands over nothing while it is stopped, so this count is
    // exactly what came before the stop.
    clicksDroppedBefore = clicksHanded.load();
    // Set after the count, so a block that sees the flag also reads a count from this stop.
    clicksDropped = true;
}

void KadenzoSynth::takeClicks()
{
    // The clicks already taken are all from before the stop.
    if (clicksDropped.exchange(false))
        numDueClicks = 0;
    const auto droppedBefore = clicksDroppedBefore.load();
    const juce::AbstractFifo::ScopedRead read(clickFifo, clickFifo.getNumReady());
    const auto take = [this, droppedBefore](const QueuedClick& click)
    {
        // Clicks are numbered from 0 in the order they were queued. With 5 handed over before the
        // stop, index 3 gives -2 and is dropped, while index 5 gives 0 and is kept. The number
        // advances for dropped clicks too.
        const auto index = clicksTaken++;
        if ((juce::int32)(index - droppedBefore) < 0 || numDueClicks >= clickCapacity)
            return;
        // Kept in frame order; clicks come in order, so this rarely moves any.
        int at = numDueClicks++;
        // Moves later clicks up one place: 30 arriving among 10 and 50 pushes 50 along and takes
        // its slot. Equal frames keep their order of arrival.
        for (; at > 0 && dueClicks[size_t(at - 1)].frame > click.frame; --at)
            dueClicks[size_t(at)] = dueClicks[size_t(at - 1)];
        dueClicks[size_t(at)] = click;
    };
    for (int i = read.startIndex1; i < read.startIndex1 + read.blockSize1; ++i)
        take(clickQueue[size_t(i)]);
    for (int i = read.startIndex2; i < read.startIndex2 + read.blockSize2; ++i)
        take(clickQueue[size_t(i)]);
}

// Unlike noteOn, this reads the pedal and gain when the click starts, not when it was handed over.
void KadenzoSynth::startClick(const QueuedClick& click)
{
    const bool internal = click.channel < 0;
    startHit(click.channel, click.note, click.velocity, hiHatPedalValue,
             gainForChannel(internal ? -click.channel : click.channel, internal));
}

void KadenzoSynth::renderBlock(juce::AudioBuffer<float>& buffer)
{
    // JUCE voices add to the buffer, so it must start silent.
    buffer.clear();
    // The queue appends to the buffer it is given: start each block empty.
    blockMessages.clear();
    deviceMidi.takeBlock(blockMessages, buffer.getNumSamples(), juce::Time::getMillisecondCounterHiRes());
    renderNextBlock(buffer, blockMessages, 0, buffer.getNumSamples());
}

void KadenzoSynth::renderNextBlock(juce::AudioBuffer<float>& output, const juce::MidiBuffer& messages,
                                   int startSample, int numSamples)
{
    // Makes the count odd until the end of the block. Reads of playback copies belong between the
    // two increments, and an early return would leave waitForBlockInProgress seeing a block that
    // never ends.
    ++blockCount;
    startQueuedHits();
    takeClicks();

    // Status 0x99 gives channel 10. The channel stays positive, so startHit treats the note as a
    // device's and remaps it.
    const auto play = [this](const juce::MidiMessageMetadata& m)
    {
        // Note-ons only (a zero velocity is a note-off): the voices ignore
        // note-offs, pedals and every other message.
        if (m.numBytes == 3 && (m.data[0] & 0xf0) == 0x90 && m.data[2] != 0)
            startHit((m.data[0] & 0x0f) + 1, m.data[1], float(m.data[2]) * (1.0f / 127.0f), hiHatPedalValue,
                     gainForChannel((m.data[0] & 0x0f) + 1, false));
    };
    // Without output channels the hits still start and the clicks still count on; only the
    // rendering is skipped.
    const auto render = [&](int start, int count)
    {
        if (output.getNumChannels() > 0)
            renderVoices(output, start, count);
    };
    // As juce::Synthesiser splits a block: at the messages, in pieces of at
    // least 32 samples after the first; and at each click's own frame.
    constexpr int minimumPiece = 32;
    const int blockStart = startSample, blockLength = numSamples;
    auto next = messages.findNextSamplePosition(startSample);
    int click = 0;
    bool first = true;
    while (numSamples > 0)
    {
        const bool hasMessage = next != messages.cend();
        const bool hasClick = click < numDueClicks && dueClicks[size_t(click)].frame < blockLength;
        if (!hasMessage && !hasClick)
            break;
        // Both distances count from what is already rendered, as startSample moves forward with
        // each piece. On a tie the click goes first.
        const int messageAt = hasMessage ? (*next).samplePosition - startSample : numSamples;
        const int clickAt = hasClick ? blockStart + dueClicks[size_t(click)].frame - startSample : numSamples;
        const bool clickFirst = hasClick && clickAt <= messageAt;
        const int toEvent = clickFirst ? clickAt : messageAt;
        if (toEvent >= numSamples)
            break;
        // An event nearer than its minimum starts now, without rendering up to it. With messages
        // at 100 and 120, the second is only 20 samples on and starts at 100 too; a click at 120
        // gets its own 20-sample piece and starts exactly there.
        if (toEvent < (clickFirst ? 1 : first ? 1 : minimumPiece))
        {
            if (clickFirst)
                startClick(dueClicks[size_t(click++)]);
            else
            {
                play(*next);
                ++next;
            }
            continue;
        }
        first = false;
        render(startSample, toEvent);
        startSample += toEvent;
        numSamples -= toEvent;
    }
    if (numSamples > 0)
        render(startSample, numSamples);
    // Messages placed at or past the end of the block are not lost: their voices start now and are
    // heard from the next block.
    for (; next != messages.cend(); ++next)
        play(*next);
    // Clicks for later blocks count on from the next block's start.
    int kept = 0;
    for (int i = click; i < numDueClicks; ++i)
    {
        // In a 512-sample block, a click at frame 700 becomes frame 188 of the next one.
        auto later = dueClicks[size_t(i)];
        later.frame -= blockLength;
        dueClicks[size_t(kept++)] = later;
    }
    numDueClicks = kept;
    ++blockCount;
}

void KadenzoSynth::audioDeviceIOCallbackWithContext(const float* const*, int, float* const* outputChannelData,
                                                    int numOutputChannels, int numSamples,
                                                    const juce::AudioIODeviceCallbackContext&)
{
    // The driver's thread takes our name once per device start (one system
    // call, nothing allocated).
    if (!audioThreadNamed.exchange(true, std::memory_order_relaxed))
        pthread_setname_np(pthread_self(), "kadenzo-audio");
    // Wraps the driver's channel pointers without copying, so the voices render straight into the
    // device's memory.
    juce::AudioBuffer<float> output(outputChannelData, numOutputChannels, numSamples);
    renderBlock(output);
    // The pointer is read once, so the check and the call use the same recorder.
    if (auto* recorder = outputRecorder)
        recorder->write(output.getArrayOfReadPointers(), numOutputChannels, numSamples);
}

void KadenzoSynth::audioDeviceAboutToStart(juce::AudioIODevice* device)
{
    if (device == nullptr)
        return;
    // A new start may bring a new driver thread, so the next callback sets the name again.
    audioThreadNamed = false;

    // Names Left and Right become [Left][Right]; an empty list becomes none.
    const auto join = [](const auto& items)
    {
        juce::String text;
        for (const auto& item : items)
            text << "[" << juce::String(item) << "]";
        return text.isEmpty() ? juce::String("none") : text;
    };
    juce::String banner;
    banner << "************** WELCOME TO KADENZO "
           << "2.0.1"
           << " ****************"
           << "\r\nDevice: " << device->getName()
           << "\r\nAvailable samplerates: " << join(device->getAvailableSampleRates())
           << "\r\nCurrent samplerate: " << device->getCurrentSampleRate()
           << "\r\nBit depth: " << device->getCurrentBitDepth()
           << "\r\nBuilt in output latencty (samples): " << device->getOutputLatencyInSamples()
           << "\r\nCurrent buffer size (samples): " << device->getCurrentBufferSizeSamples()
           << "\r\nAvailable output channels: " << join(device->getOutputChannelNames())
           << "\r\nAvailable input channels: " << join(device->getInputChannelNames())
           << "\r\nScreen width: 0 height: 0 dpi:0"
           << "\r\n"
           << juce::String::repeatedString("*", 54);
    forEachListener(listeners, [&](Listener& l) { l.logText(banner); });

    const double rate = device->getCurrentSampleRate();
    deviceMidi.reset(rate);
    // Clicks placed for the blocks of the stream before (no block renders now).
    clickFifo.reset();
    // Clicks thrown away by the reset will never be taken, so the count skips them. If 10 were
    // handed over and 8 taken, the next click must be number 10; as number 8 it could be dropped
    // as older than a stop.
    clicksTaken = clicksHanded.load();
    numDueClicks = 0;
    setPlaybackRate(rate);
    // Sent after the new rate is set, though sounds may still be resampling on the rate thread.
    forEachListener(listeners, [&](Listener& l) { l.sampleRateChanged(rate); });
}

void KadenzoSynth::audioDeviceStopped() {}
} // namespace kadenzo
