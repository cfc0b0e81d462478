#include "audio/kadenzo_audio_player.h"

namespace kadenzo
{
namespace
{
// Room in the resampler's buffer for speeds up to this factor above the
// prepared one, so a speed change never allocates on the audio thread.
constexpr int speedHeadroom = 4;
} // namespace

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
    playing = shouldPlay;
    readAhead.setActive(shouldPlay);
}

void KadenzoAudioPlayer::updateResamplerRatio()
{
    if (ratio > 0)
        resampler.setResamplingRatio(ratio);
}

void KadenzoAudioPlayer::setRatioFromSpeed(double newSpeed)
{
    ratio = juce::jmax(0.0, newSpeed * sourceRate / outputRate);
    updateResamplerRatio();
}

void KadenzoAudioPlayer::setSpeed(double newSpeed)
{
    const juce::ScopedLock sl(playerLock);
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
        plan.sectionStart = (juce::int64)(start * sourceRate);
        plan.sectionEnd = (juce::int64)((start + length) * sourceRate);
    }
    return plan;
}

void KadenzoAudioPlayer::setSection(double startSeconds, double lengthSeconds)
{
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
    resampler.setResamplingRatio(ratio > 0 ? ratio.load() : 1.0);
    resampler.prepareToPlay(preparedBlockSize * speedHeadroom, outputRate);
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
    if (!sl.isLocked() || ratio <= 0)
    {
        info.clearActiveBufferRegion();
        return;
    }

    resampler.getNextAudioBlock(info);
    // Output channels beyond the track's own stay silent.
    for (int ch = numChannels; ch < info.buffer->getNumChannels(); ++ch)
        info.buffer->clear(ch, info.startSample, info.numSamples);

    const auto seconds = (double)readAhead.getPublishedPosition() / sourceRate;
    for (int i = positionListeners.size(); --i >= 0;)
        positionListeners.getUnchecked(i)->playerPositionChanged(seconds);
}

void KadenzoAudioPlayer::TrackSource::getNextAudioBlock(const juce::AudioSourceChannelInfo& info)
{
    if (!readAhead.read(*info.buffer, info.startSample, info.numSamples))
        info.clearActiveBufferRegion();
}

void KadenzoAudioPlayer::setNextReadPosition(juce::int64 newPosition)
{
    readAhead.setPlan(planFrom(newPosition), false);
}

juce::int64 KadenzoAudioPlayer::getNextReadPosition() const
{
    return readAhead.getPosition();
}
} // namespace kadenzo
