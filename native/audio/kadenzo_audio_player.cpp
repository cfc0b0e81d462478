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
    : juce::Thread("PreloadAudio"), encodedData(std::move(encoded)), reader(std::move(r)),
      numChannels(juce::jmax(1, channels)),
      sourceRate(reader != nullptr && reader->sampleRate > 0 ? reader->sampleRate : 44100.0),
      outputRate(rate), resampler(&trackSource, false, juce::jmax(1, channels))
{
    readAheadBuffer.setSize(numChannels, readAheadSamples);
    sourcePlayer.setSource(this);
    startThread();
}

KadenzoAudioPlayer::~KadenzoAudioPlayer()
{
    signalThreadShouldExit();
    readAheadRequest.signal();
    stopThread(500);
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

void KadenzoAudioPlayer::setSectionStart(double seconds)
{
    {
        const juce::ScopedLock sl(playerLock);
        readPosition = (juce::int64)(seconds * sourceRate);
        sectionStart = seconds;
    }
    startReadAhead();
}

void KadenzoAudioPlayer::setSectionLength(double seconds)
{
    const juce::ScopedLock sl(playerLock);
    sectionLength = seconds;
}

void KadenzoAudioPlayer::clearSection()
{
    const juce::ScopedLock sl(playerLock);
    sectionStart = 0.0;
    sectionLength = 0.0;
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

void KadenzoAudioPlayer::startReadAhead()
{
    readAheadPending = true;
    readAheadIdle.reset();
    readAheadRequest.signal();
}

void KadenzoAudioPlayer::stopReadAhead(int timeoutMs)
{
    readAheadIdle.wait(timeoutMs);
}

void KadenzoAudioPlayer::run()
{
    while (!threadShouldExit())
    {
        if (!readAheadPending.exchange(false))
        {
            readAheadIdle.signal();
            readAheadRequest.wait(-1);
            continue;
        }
        const juce::ScopedLock sl(playerLock);
        const auto position = readPosition.load();
        if (position > readAheadSamples && reader != nullptr)
            reader->read(&readAheadBuffer, 0, readAheadSamples, position - readAheadSamples, true, true);
    }
    readAheadIdle.signal();
}

void KadenzoAudioPlayer::prepareToPlay(int samplesPerBlockExpected, double sampleRate)
{
    stopReadAhead(1000);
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
    if (!sl.isLocked() || ratio <= 0 || reader == nullptr)
    {
        info.clearActiveBufferRegion();
        return;
    }

    if (looping && readPosition > getTotalLength())
        readPosition = 0;

    resampler.getNextAudioBlock(info);
    // Output channels beyond the track's own stay silent.
    for (int ch = numChannels; ch < info.buffer->getNumChannels(); ++ch)
        info.buffer->clear(ch, info.startSample, info.numSamples);

    const auto seconds = (double)readPosition.load() / sourceRate;
    for (int i = positionListeners.size(); --i >= 0;)
        positionListeners.getUnchecked(i)->playerPositionChanged(seconds);
}

void KadenzoAudioPlayer::TrackSource::getNextAudioBlock(const juce::AudioSourceChannelInfo& info)
{
    auto& p = player;
    auto* buffer = info.buffer;
    const int channels = juce::jmin(2, buffer->getNumChannels());
    const auto sectionLength = p.sectionLength.load();
    auto position = p.readPosition.load();

    if (sectionLength == 0.0)
    {
        p.reader->read(buffer, info.startSample, info.numSamples, position, true, channels > 1);
        p.readPosition = position + info.numSamples;
        return;
    }

    const auto start = (juce::int64)(p.sectionStart * p.sourceRate);
    const auto end = (juce::int64)((p.sectionStart + sectionLength) * p.sourceRate);
    if (end <= 0 || end <= start)
    {
        info.clearActiveBufferRegion();
        return;
    }
    position %= end;
    int done = 0;
    while (done < info.numSamples)
    {
        const auto count = (int)juce::jmin((juce::int64)(info.numSamples - done), end - position);
        if (count > 0)
        {
            p.reader->read(buffer, info.startSample + done, count, position, true, channels > 1);
            done += count;
            position += count;
        }
        if (position >= end)
            position = start;
    }
    p.readPosition = position;
}

void KadenzoAudioPlayer::setNextReadPosition(juce::int64 newPosition)
{
    const juce::ScopedLock sl(playerLock);
    readPosition = newPosition;
}

juce::int64 KadenzoAudioPlayer::getNextReadPosition() const
{
    const auto position = readPosition.load();
    if (sectionLength != 0.0)
    {
        const auto end = (juce::int64)((sectionStart + sectionLength) * sourceRate);
        if (end > 0)
            return position % end;
    }
    return position;
}

juce::int64 KadenzoAudioPlayer::getTotalLength() const
{
    return reader != nullptr ? reader->lengthInSamples : 0;
}
} // namespace kadenzo
