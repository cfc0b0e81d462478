#pragma once

#include "audio/track_read_ahead.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace kadenzo
{
// Plays one backing track into the audio output: from a settable read
// position, at a settable speed by resampling, optionally looping a section or
// the whole track, at a settable gain. Its own AudioSourcePlayer is the audio
// device callback. The track is read at the reader's own sample rate.
//
// The track is decoded ahead on the read-ahead thread (TrackReadAhead); the
// audio thread only resamples what is decoded and never waits: when the
// message thread holds the player's lock, or the read-ahead has not caught up
// after a seek, that block is silent and the position stays. Position,
// section and looping change together, in one step.
class KadenzoAudioPlayer : public juce::PositionableAudioSource
{
public:
    class AudioPlayerListener
    {
    public:
        virtual ~AudioPlayerListener() = default;
        // Audio thread, once per block: the position after the block.
        virtual void playerPositionChanged(double seconds) = 0;
    };

    // `encoded` is the data the reader decodes from; the player keeps it alive.
    KadenzoAudioPlayer(std::unique_ptr<juce::AudioFormatReader> reader, int numChannels, double outputRate,
                       std::shared_ptr<const std::vector<uint8_t>> encoded = nullptr);
    ~KadenzoAudioPlayer() override;

    // The device callback; unregister it from the device before destroying the player.
    juce::AudioSourcePlayer& getSourcePlayer() noexcept { return sourcePlayer; }

    // Message thread, while the player is not a device callback.
    void addPositionListener(AudioPlayerListener* listener);
    void removePositionListener(AudioPlayerListener* listener);

    void setPlaying(bool shouldPlay);
    bool isPlaying() const noexcept { return playing; }
    void setRatioFromSpeed(double newSpeed);
    void setSpeed(double newSpeed);
    double getSpeed() const noexcept { return speed; }
    double getRatio() const noexcept { return ratio; }
    // Repeats `lengthSeconds` from `startSeconds` on and moves there; a
    // length of 0 plays on from the start without repeating.
    void setSection(double startSeconds, double lengthSeconds);
    // Plays on from where the track is, to its end.
    void clearSection();
    double getSectionStart() const noexcept { return sectionStart; }
    double getSectionLength() const noexcept { return sectionLength; }
    void setGain(double level);
    double getGain() const noexcept { return gain; }
    void flush();
    void setOutputRate(double rate);

    double getSourceRate() const noexcept { return sourceRate; }
    double getPositionSeconds() const { return (double)getNextReadPosition() / sourceRate; }
    double getLengthSeconds() const { return (double)getTotalLength() / sourceRate; }

    // The lock that the audio thread only tries: a block that finds it taken
    // is silence (tests hold it from another thread).
    juce::CriticalSection& getLock() noexcept { return playerLock; }

    // Waits until the read-ahead holds as much as it can of the track from
    // the current position (loader thread, tests).
    bool waitUntilBuffered(int timeoutMs) const { return readAhead.waitUntilFilled(timeoutMs); }

    // juce::PositionableAudioSource
    void prepareToPlay(int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock(const juce::AudioSourceChannelInfo& info) override;
    void setNextReadPosition(juce::int64 newPosition) override;
    juce::int64 getNextReadPosition() const override;
    juce::int64 getTotalLength() const override { return readAhead.getTotalLength(); }
    bool isLooping() const override { return looping; }
    void setLooping(bool shouldLoop) override;

private:
    // Hands the resampler what the read-ahead decoded, or silence.
    class TrackSource : public juce::AudioSource
    {
    public:
        explicit TrackSource(TrackReadAhead& r) : readAhead(r) {}
        void prepareToPlay(int, double) override {}
        void releaseResources() override {}
        void getNextAudioBlock(const juce::AudioSourceChannelInfo& info) override;

    private:
        TrackReadAhead& readAhead;
    };

    void updateResamplerRatio();
    // The plan for the current section and looping, from `position`.
    TrackReadAhead::Plan planFrom(juce::int64 position) const;

    std::shared_ptr<const std::vector<uint8_t>> encodedData;
    const int numChannels;
    const double sourceRate;
    std::atomic<double> outputRate;
    std::atomic<double> ratio{0.0};
    std::atomic<double> speed{1.0};
    std::atomic<double> gain{1.0};
    std::atomic<bool> playing{false};
    // Message thread's record of what it asked the read-ahead for.
    std::atomic<bool> looping{false};
    std::atomic<double> sectionStart{0.0};
    std::atomic<double> sectionLength{0.0};

    TrackReadAhead readAhead;
    juce::CriticalSection playerLock;
    TrackSource trackSource{readAhead};
    juce::ResamplingAudioSource resampler;
    int preparedBlockSize = 0;

    juce::Array<AudioPlayerListener*> positionListeners;

    juce::AudioSourcePlayer sourcePlayer;
};
} // namespace kadenzo
