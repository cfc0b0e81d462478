#pragma once

#include "audio/metronome.h"
#include "audio/sample_loader.h"
#include "devices/midi_device_handler.h"

#include <juce_audio_devices/juce_audio_devices.h>

namespace kadenzo
{
class OutputRecorder;

// The drum synthesiser: turns every hit into a sampler voice and renders the
// voices on the audio thread.
class KadenzoSynth : public juce::AudioIODeviceCallback,
                     public MidiDeviceHandler::Listener,
                     public SampleLoader::Listener,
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

    KadenzoSynth();
    ~KadenzoSynth() override;

    void addListener(Listener* listener);
    void setRecorder(OutputRecorder* recorder) noexcept { outputRecorder = recorder; }
    // Creates the voices and starts listening to the MIDI devices.
    void initialise();

    // Internal hits: a negative channel marks them (-10 pads, -11 song drums,
    // -12 metronome). Velocity 0..1.
    void noteOn(int channel, int note, float velocity);

    // MidiDeviceHandler::Listener
    void devicesChanged(juce::ReferenceCountedArray<MidiDeviceEntry> devices) override;
    void hoverStateChanged(MidiDeviceEntry::Ptr entry, int lowByte, int pad) override;

    // SampleLoader::Listener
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

private:
    juce::Array<Listener*> listeners;
    OutputRecorder* outputRecorder = nullptr;
};
} // namespace kadenzo
