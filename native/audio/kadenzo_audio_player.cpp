/*
 * Turns decoded track samples into output blocks, each one announced a block in advance. Setters
 * store atomics, and those that change position, section or looping send the read-ahead a whole
 * new plan. On the audio thread the resampler pulls from TrackSource, which reads the read-ahead
 * under the generation that was settled; settleNextBlock then works out the following block and
 * tells the listeners. The epoch and the plan's generation mark a settled block as stale, while
 * resamplerLead ties the read position to what is actually heard.
 */
#include "audio/kadenzo_audio_player.h"

#include <cmath>

namespace kadenzo
{
namespace
{
// Room in the resampler's buffer for speeds up to this factor above the
// prepared one, so a speed change never allocates on the audio thread.
constexpr int speedHeadroom = 4;
} // namespace

// Members initialise in declaration order: sourceRate looks at the reader before readAhead takes
// it over, and encodedData, declared first, outlives the reader when the player is destroyed.
KadenzoAudioPlayer::KadenzoAudioPlayer(std::unique_ptr<juce::AudioFormatReader> r, int channels, double rate,
                                       std::shared_ptr<const std::vector<uint8_t>> encoded)
    : encodedData(std::move(encoded)), numChannels(juce::jmax(1, channels)),
      sourceRate(r != nullptr && r->sampleRate > 0 ? r->sampleRate : 44100.0), outputRate(rate),
      readAhead(std::move(r), juce::jmax(1, channels)),
      resampler(&trackSource, false, juce::jmax(1, channels))
{
    sourcePlayer.setSource(this);
}

KadenzoAudioPlayer::~KadenzoAudioPlayer()
{
    // Detached while the members still exist, since the source player calls releaseResources on
    // the source it drops.
    sourcePlayer.setSource(nullptr);
}

void KadenzoAudioPlayer::addPositionListener(AudioPlayerListener* listener)
{
    const juce::ScopedLock sl(playerLock);
    positionListeners.addIfNotAlreadyThere(listener);
}

void KadenzoAudioPlayer::removePositionListener(AudioPlayerListener* listener)
{
    const juce::ScopedLock sl(playerLock);
    positionListeners.removeFirstMatchingValue(listener);
}

void KadenzoAudioPlayer::setPlaying(bool shouldPlay)
{
    // A block settled before this start is not played.
    if (shouldPlay && !playing)
        ++epoch;
    // Set after the epoch has moved on: an audio block that sees the new `playing` also sees the
    // new epoch, and so rejects what was settled before the stop.
    playing = shouldPlay;
    readAhead.setActive(shouldPlay);
}

void KadenzoAudioPlayer::setRatioFromSpeed(double newSpeed)
{
    // The audio thread hands it to the resampler with the next block it settles.
    ratio = juce::jmax(0.0, newSpeed * sourceRate / outputRate);
}

void KadenzoAudioPlayer::setSpeed(double newSpeed)
{
    // Without the player's lock: a block that found it taken would be silent.
    speed = newSpeed;
    if (playing)
        setRatioFromSpeed(newSpeed);
}

TrackReadAhead::Plan KadenzoAudioPlayer::planFrom(juce::int64 position) const
{
    TrackReadAhead::Plan plan;
    plan.position = position;
    plan.looping = looping;
    if (const double length = sectionLength; length != 0.0)
    {
        const double start = sectionStart;
        // At 44100 Hz a section from 2 s lasting 1.5 s becomes samples 88200 to 154350; fractions
        // of a sample are cut off.
        plan.sectionStart = (juce::int64)(start * sourceRate);
        plan.sectionEnd = (juce::int64)((start + length) * sourceRate);
    }
    return plan;
}

void KadenzoAudioPlayer::setSection(double startSeconds, double lengthSeconds)
{
    // Stored before planFrom runs, because it reads both values back.
    sectionStart = startSeconds;
    sectionLength = lengthSeconds;
    readAhead.setPlan(planFrom((juce::int64)(startSeconds * sourceRate)), false);
}

void KadenzoAudioPlayer::clearSection()
{
    sectionStart = 0.0;
    sectionLength = 0.0;
    readAhead.setPlan(planFrom(0), true);
}

void KadenzoAudioPlayer::setLooping(bool shouldLoop)
{
    looping = shouldLoop;
    readAhead.setPlan(planFrom(0), true);
}

void KadenzoAudioPlayer::setGain(double level)
{
    gain = level;
    sourcePlayer.setGain((float)level);
}

void KadenzoAudioPlayer::flush()
{
    const juce::ScopedLock sl(playerLock);
    resampler.flushBuffers();
    // The lead counts samples held in the buffers just emptied; left as it was, the next start
    // would be placed too early.
    resamplerLead = 0.0;
}

void KadenzoAudioPlayer::setOutputRate(double rate)
{
    const juce::ScopedLock sl(playerLock);
    if (rate > 0)
        outputRate = rate;
}

void KadenzoAudioPlayer::prepareToPlay(int samplesPerBlockExpected, double sampleRate)
{
    const juce::ScopedLock sl(playerLock);
    if (sampleRate > 0)
        outputRate = sampleRate;
    ratio = juce::jmax(0.0, speed * sourceRate / outputRate);
    preparedBlockSize = juce::jmax(1, samplesPerBlockExpected);
    resamplerRatio = ratio > 0 ? ratio.load() : 1.0;
    // The ratio goes in before prepareToPlay, which sizes the resampler's buffer from it. A block
    // size of 512 is prepared as 2048.
    resampler.setResamplingRatio(resamplerRatio);
    resampler.prepareToPlay(preparedBlockSize * speedHeadroom, outputRate);
    resamplerLead = 0.0;
    ++epoch;
}

void KadenzoAudioPlayer::releaseResources()
{
    const juce::ScopedLock sl(playerLock);
    resampler.releaseResources();
}

void KadenzoAudioPlayer::getNextAudioBlock(const juce::AudioSourceChannelInfo& info)
{
    if (!playing)
    {
        info.clearActiveBufferRegion();
        return;
    }
    const juce::ScopedTryLock sl(playerLock);
    if (!sl.isLocked())
    {
        // The listeners cannot be told what the next block plays: it settles anew.
        settled.play = false;
        info.clearActiveBufferRegion();
        return;
    }

    // This block plays what the block before settled, or nothing: what the
    // listeners placed in it was placed for exactly that.
    bool played = false;
    const auto ahead = readAhead.peek();
    if (settled.play && settled.epoch == epoch.load() && settled.frames == info.numSamples && ahead.valid &&
        ahead.generation == settled.generation)
    {
        if (settled.ratio != resamplerRatio)
        {
            resamplerRatio = settled.ratio;
            resampler.setResamplingRatio(resamplerRatio);
        }
        // Clears the completeness flag and the count first, as the resampler may pull from the
        // source more than once per block.
        trackSource.expect(settled.generation);
        resampler.getNextAudioBlock(info);
        played = trackSource.wasComplete();
        // Adds what went in less what was played: 473 samples handed over for 512 frames at
        // 0.91875 (470.4 samples) raise the lead by 2.6.
        resamplerLead += trackSource.samplesHanded() - info.numSamples * settled.ratio;
        // Output channels beyond the track's own stay silent.
        for (int ch = numChannels; ch < info.buffer->getNumChannels(); ++ch)
            info.buffer->clear(ch, info.startSample, info.numSamples);
    }
    else
    {
        info.clearActiveBufferRegion();
    }
    settleNextBlock(info.numSamples, played);
}

void KadenzoAudioPlayer::settleNextBlock(int frames, bool played)
{
    Settled next;
    next.epoch = epoch.load();
    next.frames = frames;
    const auto ahead = readAhead.peek();
    const double nextRatio = ratio.load();
    // As much as the resampler may ask for in one block.
    const auto needed = juce::roundToInt(frames * nextRatio) + 3;
    // For 512 frames at 0.91875, `needed` is 470 + 3 = 473. With fewer samples ready, or a ratio
    // of 0, the next block is settled as silence.
    if (ahead.valid && nextRatio > 0 && ahead.available >= needed)
    {
        next.play = true;
        next.generation = ahead.generation;
        next.ratio = nextRatio;
        // Straight on from the block before, as the resampler goes; after a
        // silent block or a new plan, what the resampler holds plays first.
        next.start = played && settled.generation == ahead.generation
                         ? advance(settled.start, settled.frames * settled.ratio, ahead.wrapAt, ahead.wrapTo)
                         : (double)ahead.position - resamplerLead;
    }
    settled = next;

    BlockAhead block;
    if (next.play)
    {
        block.framesPerSecond = sourceRate / next.ratio;
        // `position` and `left` count track samples, `frame` output frames. From 950 with 100
        // left, wrapAt 1000 and wrapTo 200, the stretches are 950 to 1000 and 200 to 250; at ratio
        // 2 the second begins at frame 25.
        double position = next.start, left = frames * next.ratio, frame = 0.0;
        if (ahead.wrapAt > 0 && position >= (double)ahead.wrapAt)
            position = std::fmod(position, (double)ahead.wrapAt);
        while (left > 0.0 && block.numStretches < BlockAhead::maxStretches)
        {
            const bool wraps = ahead.wrapAt > 0 && position + left >= (double)ahead.wrapAt;
            const auto take = wraps ? (double)ahead.wrapAt - position : left;
            if (take > 0.0)
                block.stretches[block.numStretches++] = {position / sourceRate,
                                                         (position + take) / sourceRate, frame};
            frame += take / next.ratio;
            left -= take;
            position = wraps ? (double)ahead.wrapTo : position + take;
            // A jump that does not lead backwards ends the list: with wrapAt equal to wrapTo,
            // `take` would stay 0 and the loop would never finish.
            if (wraps && ahead.wrapAt <= ahead.wrapTo)
                break;
        }
    }
    // The caller holds playerLock, so no other thread can add or remove a listener during this
    // loop.
    for (int i = positionListeners.size(); --i >= 0;)
        positionListeners.getUnchecked(i)->playerBlockAhead(block);
}

double KadenzoAudioPlayer::advance(double position, double count, juce::int64 wrapAt,
                                   juce::int64 wrapTo) noexcept
{
    // As TrackReadAhead::advance orders whole samples.
    if (wrapAt <= 0)
        return position + count;
    if (position >= (double)wrapAt)
        position = std::fmod(position, (double)wrapAt);
    const auto toWrap = (double)wrapAt - position;
    if (count < toWrap || wrapAt <= wrapTo)
        return position + count;
    // The remainder folds repeated passes into one. From 950 with wrapAt 1000 and wrapTo 400, 700
    // samples on leaves 650 after the jump; less one pass of 600, that ends at 450.
    return (double)wrapTo + std::fmod(count - toWrap, (double)(wrapAt - wrapTo));
}

void KadenzoAudioPlayer::TrackSource::getNextAudioBlock(const juce::AudioSourceChannelInfo& info)
{
    // Counted even when the read fails: the silence handed over still sits in the resampler and
    // has to be played through.
    handed += info.numSamples;
    if (!readAhead.read(*info.buffer, info.startSample, info.numSamples, expected))
    {
        complete = false;
        info.clearActiveBufferRegion();
    }
}

void KadenzoAudioPlayer::setNextReadPosition(juce::int64 newPosition)
{
    // The plan carries the current section and looping along, so a seek keeps both.
    readAhead.setPlan(planFrom(newPosition), false);
}

juce::int64 KadenzoAudioPlayer::getNextReadPosition() const
{
    return readAhead.getPosition();
}
} // namespace kadenzo
