#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace kadenzo
{
// Plays one decoded backing track into the audio output: from a settable read
// position, at a settable speed by resampling, optionally looping a section or
// the whole track, at a settable gain. Its own AudioSourcePlayer is the audio
// device callback. The track is read at the reader's own sample rate.
//
// The audio thread never waits: when the read-ahead or the message thread
// holds the player's lock, that block is silent and the position stays.
class KadenzoAudioPlayer : public juce::PositionableAudioSource, private juce::Thread
{
public:
    class AudioPlayerListener
    {
    public:
        virtual ~AudioPlayerListener() = default;
        // Audio thread, once per block: the position after the block.
        virtual void playerPositionChanged(double seconds) = 0;
    };

    static constexpr int readAheadSamples = 515;

    // `encoded` is the data the reader decodes from; the player keeps it alive.
    KadenzoAudioPlayer(std::unique_ptr<juce::AudioFormatReader> reader, int numChannels, double outputRate,
                       std::shared_ptr<const std::vector<uint8_t>> encoded = nullptr);
    ~KadenzoAudioPlayer() override;

    // The device callback; unregister it from the device before destroying the player.
    juce::AudioSourcePlayer& getSourcePlayer() noexcept { return sourcePlayer; }

    // Message thread, while the player is not a device callback.
    void addPositionListener(AudioPlayerListener* listener);
    void removePositionListener(AudioPlayerListener* listener);

    void setPlaying(bool shouldPlay) noexcept { playing = shouldPlay; }
    bool isPlaying() const noexcept { return playing; }
    void setRatioFromSpeed(double newSpeed);
    void setSpeed(double newSpeed);
    double getSpeed() const noexcept { return speed; }
    double getRatio() const noexcept { return ratio; }
    void setSectionStart(double seconds);
    void setSectionLength(double seconds);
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

    // Decodes up to the read position off the audio thread.
    void startReadAhead();
    // Waits up to the timeout for a read-ahead in progress.
    void stopReadAhead(int timeoutMs);

    // juce::PositionableAudioSource
    void prepareToPlay(int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock(const juce::AudioSourceChannelInfo& info) override;
    void setNextReadPosition(juce::int64 newPosition) override;
    juce::int64 getNextReadPosition() const override;
    juce::int64 getTotalLength() const override;
    bool isLooping() const override { return looping; }
    void setLooping(bool shouldLoop) override { looping = shouldLoop; }

private:
    // Reads the track at the read position for the resampler, wrapping at the
    // section end. Called with the player's lock held.
    class TrackSource : public juce::AudioSource
    {
    public:
        explicit TrackSource(KadenzoAudioPlayer& p) : player(p) {}
        void prepareToPlay(int, double) override {}
        void releaseResources() override {}
        void getNextAudioBlock(const juce::AudioSourceChannelInfo& info) override;

    private:
        KadenzoAudioPlayer& player;
    };

    void run() override;
    void updateResamplerRatio();

    std::shared_ptr<const std::vector<uint8_t>> encodedData;
    std::unique_ptr<juce::AudioFormatReader> reader;
    const int numChannels;
    const double sourceRate;
    std::atomic<double> outputRate;
    std::atomic<double> ratio{0.0};
    std::atomic<double> speed{1.0};
    std::atomic<double> gain{1.0};
    std::atomic<bool> playing{false};
    std::atomic<bool> looping{false};
    std::atomic<juce::int64> readPosition{0};
    std::atomic<double> sectionStart{0.0};
    std::atomic<double> sectionLength{0.0};

    juce::CriticalSection playerLock;
    TrackSource trackSource{*this};
    juce::ResamplingAudioSource resampler;
    int preparedBlockSize = 0;

    juce::Array<AudioPlayerListener*> positionListeners;

    juce::WaitableEvent readAheadRequest;
    juce::WaitableEvent readAheadIdle{true};
    std::atomic<bool> readAheadPending{false};
    juce::AudioBuffer<float> readAheadBuffer;

    juce::AudioSourcePlayer sourcePlayer;
};
} // namespace kadenzo
