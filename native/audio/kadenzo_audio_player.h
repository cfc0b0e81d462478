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
//
// Each block settles what the next one plays (the stretches of the track and
// the ratio) and tells the position listeners, so that they can place sounds
// of their own on the track's samples in that block; the next block plays
// exactly that, or silence when a seek or another plan came in between, the
// lock was taken or the device's block size changed. So the first block after
// play, a seek or a silent block is silent itself: it settles the one after it.
class KadenzoAudioPlayer : public juce::PositionableAudioSource
{
public:
    // What the player's next block plays: stretches of the track, in the
    // order it plays them (a later one after a jump back to a section's or the
    // track's start), each from its first frame in that block on.
    struct BlockAhead
    {
        struct Stretch
        {
            // Seconds of the track, [from, to).
            double from = 0.0, to = 0.0;
            // Frames into the block where `from` sounds.
            double firstFrame = 0.0;
        };
        static constexpr int maxStretches = 4;
        Stretch stretches[maxStretches];
        int numStretches = 0;
        // Output frames per second of the track (the output rate over the speed).
        double framesPerSecond = 0.0;
    };

    class AudioPlayerListener
    {
    public:
        virtual ~AudioPlayerListener() = default;
        // Audio thread, after every block while the player plays: what its
        // next block plays (nothing while it will be silent). A sound meant
        // for the track's sample goes into the next block at the frame given.
        virtual void playerBlockAhead(const BlockAhead& next) = 0;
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

    // `count` samples on from `position` in the order a plan with this
    // jump back reads the track (wrapAt 0: straight on).
    static double advance(double position, double count, juce::int64 wrapAt, juce::int64 wrapTo) noexcept;

private:
    // Hands the resampler what the read-ahead decoded for the settled plan,
    // or silence.
    class TrackSource : public juce::AudioSource
    {
    public:
        explicit TrackSource(TrackReadAhead& r) : readAhead(r) {}
        void prepareToPlay(int, double) override {}
        void releaseResources() override {}
        void getNextAudioBlock(const juce::AudioSourceChannelInfo& info) override;

        // Audio thread: the plan to read from, before each block; after it,
        // whether every read found its samples, and how many were handed over.
        void expect(juce::uint32 generation) noexcept
        {
            expected = generation;
            complete = true;
            handed = 0;
        }
        bool wasComplete() const noexcept { return complete; }
        int samplesHanded() const noexcept { return handed; }

    private:
        TrackReadAhead& readAhead;
        juce::uint32 expected = 0;
        bool complete = true;
        int handed = 0;
    };

    // What the next block plays (audio thread).
    struct Settled
    {
        bool play = false;
        juce::uint32 epoch = 0;
        juce::uint32 generation = 0;
        // Where the block's first frame is, in samples of the track.
        double start = 0.0;
        double ratio = 0.0;
        int frames = 0;
    };

    // The plan for the current section and looping, from `position`.
    TrackReadAhead::Plan planFrom(juce::int64 position) const;
    // Audio thread, after a block: settles the next one and tells the listeners.
    void settleNextBlock(int frames, bool played);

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

    // Counts every start of play (from not playing) and every prepare: a
    // block settled before one of them is not played.
    std::atomic<juce::uint32> epoch{0};

    TrackReadAhead readAhead;
    juce::CriticalSection playerLock;
    TrackSource trackSource{readAhead};
    juce::ResamplingAudioSource resampler;
    int preparedBlockSize = 0;
    // Audio thread's own (and prepareToPlay's, while no block renders).
    Settled settled;
    double resamplerRatio = 0.0;
    // Samples the resampler holds that it has not played yet: the track's
    // next sample to read sounds this far (at the ratio) into the next block.
    double resamplerLead = 0.0;

    juce::Array<AudioPlayerListener*> positionListeners;

    juce::AudioSourcePlayer sourcePlayer;
};
} // namespace kadenzo
