#pragma once

#include "audio/assignment.h"
#include "audio/background_job.h"
#include "audio/block_queue.h"
#include "audio/device_midi_queue.h"
#include "audio/kadenzo_sampler_sound.h"
#include "audio/kadenzo_synthesiser_voice.h"
#include "audio/metronome.h"
#include "audio/sample_loader.h"
#include "devices/midi_device_handler.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <array>
#include <atomic>
#include <deque>
#include <memory>

namespace kadenzo
{
class OutputRecorder;

// The drum synthesiser: turns every hit into a sampler voice and renders the
// voices on the audio thread, at the output device's rate.
//
// Hits come from device MIDI (through the device MIDI queue, fed on the
// ports' threads; positive channels)
// and from inside the library (negative channels: -10 pads and keyboard,
// -11 song drums, -12 metronome). Only device notes follow the electronic
// kit's assignments and the learn note; the hi-hat pedal applies to all.
//
// The audio thread waits for no other thread. Hits from the library go
// through a queue that each block empties first, in order, and sound from
// the block's first sample, with the pedal and gain they had when they came.
// Metronome clicks come from the audio thread itself, each for a frame of the
// next block, and sound at that frame. The synthesiser must be the device
// manager's first callback, which renders every block before the backing
// tracks: a track settles its next block after this one renders, and that is
// the block whose clicks it hands over.
// The sounds and the kit's assignments are changed by the other threads under
// the synthesiser lock (getSoundLock()), which orders them among themselves
// only: every change hands a new whole copy to the audio thread, which takes
// the latest at the start of a block and hands the one it played back to be
// freed elsewhere. A rate change swaps each sound's audio without a lock and
// frees the previous copy once the blocks that may read it have ended.
//
// Threads: the voices belong to the audio thread (renderBlock), and to the
// caller of setPlaybackRate or initialise() while no block renders.
class KadenzoSynth : public juce::AudioIODeviceCallback,
                     public MidiDeviceHandler::Listener,
                     public MidiDeviceHandler::PortThreadListener,
                     public SampleLoader::Listener,
                     public juce::Synthesiser,
                     public Metronome::MetronomeListener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void drumKitLoaded(double progress) = 0;
        virtual void devicesChanged(juce::ReferenceCountedArray<MidiDeviceEntry> devices) = 0;
        virtual void devicesEmpty() = 0;
        virtual void hoverStateChanged(MidiDeviceEntry::Ptr entry, int lowByte, int pad) = 0;
        virtual void noteOn(const juce::String& device, int channel, int note, float velocity,
                            double time) = 0;
        virtual void controllerChanged(const juce::String& device, int channel, int number, int value,
                                       double time) = 0;
        virtual void logText(const juce::String& text) = 0;
        virtual void sampleRateChanged(double rate) = 0;
    };

    static constexpr int numVoices = 128;
    static constexpr int maxCandidates = 64;

    KadenzoSynth();
    ~KadenzoSynth() override;

    void addListener(Listener* listener);
    void setRecorder(OutputRecorder* recorder) noexcept { outputRecorder = recorder; }
    OutputRecorder* getRecorder() const noexcept { return outputRecorder; }
    // Creates the voices and starts listening to the MIDI devices.
    void initialise();

    // One hit, from any thread: it sounds from the start of the next block.
    // A negative channel marks an internal hit. Velocity 0..1.
    void noteOn(int channel, int note, float velocity) override;
    // Starts the hits queued so far with the latest sounds and assignments,
    // as the next block does first (audio thread; tests that look at the
    // voices between blocks).
    void startQueuedHits();
    void noteOff(int, int, float, bool) override {}
    void handleSoftPedal(int, bool) override {}
    void handleProgramChange(int, int) override {}

    // Device notes: the learn note while one is set, else the electronic
    // kit's part for the note (the note itself when no assignment matches).
    int remapNote(int note);
    // Turns hi-hat notes 42 and 46 into closed, half-open (146) or open by
    // the last hi-hat pedal value.
    static int applyHiHatRule(int note, int pedalValue) noexcept;

    // Adds a sound as it is, at whatever rate it was made for (tests,
    // benchmarks); blocks play it from the next one on.
    juce::SynthesiserSound* addSound(const juce::SynthesiserSound::Ptr& sound);
    // Removes every sound so that no sample of the previous kit starts.
    void removeAllSounds();
    // Replaces the electronic kit's assignments as a whole.
    void setAssignments(juce::ReferenceCountedArray<Assignment> newAssignments);
    void setAssignmentNote(int note) noexcept { assignmentNote = note; }
    int getAssignmentNote() const noexcept { return assignmentNote; }
    // Last controller-4 value: 0..127 from a kit, value - 128 from a sensor.
    void setHiHatPedalValue(int value) noexcept { hiHatPedalValue = value; }
    int getHiHatPedalValue() const noexcept { return hiHatPedalValue; }

    void setDrumGain(float gain) noexcept { drumGain = gain; }
    void setSongDrumGain(float gain) noexcept { songDrumGain = gain; }
    void setMetronomeGain(float gain) noexcept { metronomeGain = gain; }

    // Renders at this rate from now on. The loaded sounds are resampled to it
    // on the "soundRate" thread and swapped in one by one; until then each
    // plays as it was. Returns at once. Sets the voices' rate: call it while
    // no block renders (the device's audioDeviceAboutToStart).
    void setPlaybackRate(double rate);
    double getPlaybackRate() const noexcept { return playbackRate; }
    // True once every loaded sound is made for the current rate (tests, benchmarks).
    bool waitUntilSoundsMatchRate(int timeoutMs) const { return rateJob->waitUntilDone(timeoutMs); }
    // The lock that the threads changing sounds and assignments take; blocks
    // never take it (tests hold it to keep the rate thread from swapping).
    juce::CriticalSection& getSoundLock() noexcept { return lock; }
    void setRandomSeed(juce::int64 seed);

    // One device event for the message thread (kadenzo_synth_device_input.cpp).
    struct MidiEventRecord
    {
        int kind = 0; // 0 note-on, 1 controller
        MidiDeviceEntry::Ptr entry;
        int channel = 0;
        double time = 0;
        int number = 0;
        float value = 0;
    };
    void queueMidiEvent(MidiEventRecord record);
    void dispatchNoteOn(const MidiEventRecord& record);

    // MidiDeviceHandler::PortThreadListener: a device's message goes to the
    // audio thread's queue at once (its pedal value first).
    void handleMidiOnPortThread(bool fromSensor, const juce::MidiMessage& message) override;

    // MidiDeviceHandler::Listener
    void handleIncomingMidiMessage(MidiDeviceEntry::Ptr entry, const juce::MidiMessage& message) override;
    void devicesChanged(juce::ReferenceCountedArray<MidiDeviceEntry> devices) override;
    void hoverStateChanged(MidiDeviceEntry::Ptr entry, int lowByte, int pad) override;

    // SampleLoader::Listener
    void prepareSound(KadenzoSamplerSound& sound) override;
    void soundLoaded(KadenzoSamplerSound::Ptr sound) override;
    void drumKitLoaded(double progress) override;
    void loaderMessage(const juce::String& text) override;

    // Metronome::MetronomeListener (audio thread): sounds at `frame` of the
    // next block (or of the blocks after it, counting on).
    void metronomeClick(int channel, int note, float velocity, int frame) override;
    // The next block drops the clicks handed over so far and not sounded yet.
    void metronomeStopped() override;

    // juce::AudioIODeviceCallback
    void audioDeviceIOCallbackWithContext(const float* const* inputChannelData, int numInputChannels,
                                          float* const* outputChannelData, int numOutputChannels,
                                          int numSamples,
                                          const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart(juce::AudioIODevice* device) override;
    void audioDeviceStopped() override;

    // Renders one block into `buffer` as the audio callback does.
    void renderBlock(juce::AudioBuffer<float>& buffer);
    // Adds a block with these messages to `output` (audio thread): the
    // queued hits first, then the messages' note-ons at their places. The
    // voices take nothing else from MIDI.
    void renderNextBlock(juce::AudioBuffer<float>& output, const juce::MidiBuffer& messages, int startSample,
                         int numSamples);

private:
    // A metronome click for a frame of the blocks to come.
    struct QueuedClick
    {
        int channel, note;
        float velocity;
        int frame;
    };
    static constexpr int clickCapacity = 64;

    // Audio thread: the clicks handed over since the block before, in frame
    // order among those still due.
    void takeClicks();
    void startClick(const QueuedClick& click);

    // Cleared when a device starts; the first block names the driver's thread.
    std::atomic<bool> audioThreadNamed{false};
    // A hit from the library, as it came.
    struct QueuedHit
    {
        double timeMs;
        int channel, note;
        float velocity;
        int pedalValue;
        float gain;
    };
    // What blocks play from: a whole copy of the sounds and assignments.
    struct PlayState
    {
        juce::ReferenceCountedArray<juce::SynthesiserSound> sounds;
        juce::ReferenceCountedArray<Assignment> assignments;
    };

    float gainForChannel(int channel, bool internal) const noexcept;
    // A voice that plays nothing now (audio thread; no voice is stolen).
    juce::SynthesiserVoice* findFreeVoice(juce::SynthesiserSound* sound, int channel, int note,
                                          bool steal) const override;
    void chokeOpenHiHats();
    static int remapNoteIn(const juce::ReferenceCountedArray<Assignment>& list, int note, int learnNote);
    // Audio thread: one hit with the pedal value and gain it came with.
    void startHit(int channel, int note, float velocity, int pedalValue, float gain);
    // Under the lock: hands a copy of the sounds and assignments to the blocks.
    void publishPlayState();
    // Frees what blocks handed back and removed sounds that no voice plays any more.
    void releaseRetiredSounds();
    // Returns once the block rendering now, if any, has ended (never on the audio thread).
    void waitForBlockInProgress() const;
    // The rate thread's job: every sound in the list, made for the current rate.
    void resampleSoundsToRate();
    juce::ReferenceCountedArray<juce::SynthesiserSound> copySounds();

    juce::Array<Listener*> listeners;
    bool listensToDevices = false; // set by initialise()
    OutputRecorder* outputRecorder = nullptr;
    std::atomic<int> assignmentNote{0};
    juce::ReferenceCountedArray<Assignment> assignments; // under the lock, with juce's `sounds`
    DeviceMidiQueue deviceMidi;
    BlockQueue<QueuedHit, DeviceMidiQueue::capacity> queuedHits;
    // Clicks from the tracks' callbacks to the next block: one producer and
    // one consumer, both the audio thread, which neither locks nor waits.
    juce::AbstractFifo clickFifo{clickCapacity};
    std::array<QueuedClick, clickCapacity> clickQueue{};
    // Taken and not yet sounded, by frame from the current block's start.
    std::array<QueuedClick, clickCapacity> dueClicks{};
    int numDueClicks = 0;
    // Clicks handed over (producer) and taken (consumer) so far; those handed
    // over before the metronome stopped are dropped, whenever they are taken.
    std::atomic<juce::uint32> clicksHanded{0};
    juce::uint32 clicksTaken = 0;
    std::atomic<juce::uint32> clicksDroppedBefore{0};
    std::atomic<bool> clicksDropped{false};
    juce::MidiBuffer blockMessages;
    // The blocks' copy (audio thread), the latest one not taken yet, and the
    // one a block handed back.
    std::unique_ptr<PlayState> playing;
    std::atomic<PlayState*> pendingState{nullptr};
    std::atomic<PlayState*> handedBack{nullptr};
    // Odd while a block renders.
    std::atomic<juce::uint32> blockCount{0};
    juce::Random random; // audio thread
    std::atomic<juce::int64> pendingSeed{0};
    std::atomic<bool> seedPending{false};
    std::atomic<float> drumGain{1.0f};
    std::atomic<float> songDrumGain{0.0f};
    std::atomic<float> metronomeGain{0.0f};
    std::atomic<int> hiHatPedalValue{-128};
    std::atomic<double> playbackRate{KadenzoSamplerSound::recordingRate};
    void drainMidiEvents();
    std::deque<MidiEventRecord> midiEvents; // message thread only
    std::unique_ptr<juce::AsyncUpdater> midiEventDrain;
    // Sounds of a previous kit that voices may still play: held here so that
    // a voice ending on the audio thread never frees a sound.
    juce::ReferenceCountedArray<juce::SynthesiserSound> retiredSounds;
    juce::CriticalSection retiredLock;
    // Last member: stopped first, before anything its job uses goes.
    std::unique_ptr<BackgroundJob> rateJob;

    JUCE_DECLARE_NON_COPYABLE(KadenzoSynth)
};
} // namespace kadenzo
