#pragma once

#include "audio/assignment.h"
#include "audio/background_job.h"
#include "audio/device_midi_queue.h"
#include "audio/kadenzo_sampler_sound.h"
#include "audio/kadenzo_synthesiser_voice.h"
#include "audio/metronome.h"
#include "audio/sample_loader.h"
#include "devices/midi_device_handler.h"

#include <juce_audio_devices/juce_audio_devices.h>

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
// Nothing is decoded, allocated or read from disk while the synthesiser lock
// is held: sound lists are prepared outside and swapped in.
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

    // One hit. A negative channel marks an internal hit. Velocity 0..1.
    void noteOn(int channel, int note, float velocity) override;
    void noteOff(int, int, float, bool) override {}
    void handleSoftPedal(int, bool) override {}
    void handleProgramChange(int, int) override {}

    // Device notes: the learn note while one is set, else the electronic
    // kit's part for the note (the note itself when no assignment matches).
    int remapNote(int note);
    // Turns hi-hat notes 42 and 46 into closed, half-open (146) or open by
    // the last hi-hat pedal value.
    static int applyHiHatRule(int note, int pedalValue) noexcept;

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
    // plays as it was. Returns at once.
    void setPlaybackRate(double rate);
    double getPlaybackRate() const noexcept { return playbackRate; }
    // True once every loaded sound is made for the current rate (tests, benchmarks).
    bool waitUntilSoundsMatchRate(int timeoutMs) const { return rateJob->waitUntilDone(timeoutMs); }
    // The lock that voices render under and sounds are swapped under (tests
    // hold it to keep the rate thread from swapping).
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

    // Metronome::MetronomeListener
    void metronomeClick(int channel, int note, float velocity) override;

    // juce::AudioIODeviceCallback
    void audioDeviceIOCallbackWithContext(const float* const* inputChannelData, int numInputChannels,
                                          float* const* outputChannelData, int numOutputChannels,
                                          int numSamples,
                                          const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart(juce::AudioIODevice* device) override;
    void audioDeviceStopped() override;

    // Renders one block into `buffer` as the audio callback does.
    void renderBlock(juce::AudioBuffer<float>& buffer);

private:
    // Cleared when a device starts; the first block names the driver's thread.
    std::atomic<bool> audioThreadNamed{false};
    float gainForChannel(int channel, bool internal) const noexcept;
    void chokeOpenHiHats();
    int remapNoteLocked(int note) const;
    // Frees removed sounds that no voice plays any more.
    void releaseRetiredSounds();
    // The rate thread's job: every sound in the list, made for the current rate.
    void resampleSoundsToRate();
    // A copy of the sound list, made without allocating under the lock.
    juce::ReferenceCountedArray<juce::SynthesiserSound> copySounds();

    juce::Array<Listener*> listeners;
    OutputRecorder* outputRecorder = nullptr;
    std::atomic<int> assignmentNote{0};
    juce::ReferenceCountedArray<Assignment> assignments;
    DeviceMidiQueue deviceMidi;
    juce::MidiBuffer blockMessages;
    juce::Random random;
    std::atomic<float> drumGain{1.0f};
    std::atomic<float> songDrumGain{0.0f};
    std::atomic<float> metronomeGain{0.0f};
    std::atomic<int> hiHatPedalValue{-128};
    std::atomic<double> playbackRate{KadenzoSamplerSound::recordingRate};
    void drainMidiEvents();
    std::deque<MidiEventRecord> midiEvents; // message thread only
    std::unique_ptr<juce::AsyncUpdater> midiEventDrain;
    int soundCapacity = 0; // storage of `sounds`; changed under the lock
    // Sounds of a previous kit that voices may still play: held here so that
    // a voice ending on the audio thread never frees a sound.
    juce::ReferenceCountedArray<juce::SynthesiserSound> retiredSounds;
    juce::CriticalSection retiredLock;
    // Last member: stopped first, before anything its job uses goes.
    std::unique_ptr<BackgroundJob> rateJob;

    JUCE_DECLARE_NON_COPYABLE(KadenzoSynth)
};
} // namespace kadenzo
