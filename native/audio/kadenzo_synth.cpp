#include "audio/kadenzo_synth.h"

namespace kadenzo
{
KadenzoSynth::KadenzoSynth() = default;

KadenzoSynth::~KadenzoSynth()
{
    MidiDeviceHandler::getInstance().removeListener(this);
}

void KadenzoSynth::addListener(Listener* listener)
{
    listeners.addIfNotAlreadyThere(listener);
}

void KadenzoSynth::initialise()
{
    MidiDeviceHandler::getInstance().addListener(this);
}

void KadenzoSynth::noteOn(int, int, float) {}

void KadenzoSynth::devicesChanged(juce::ReferenceCountedArray<MidiDeviceEntry> devices)
{
    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            listeners.getUnchecked(i)->devicesChanged(devices);
}

void KadenzoSynth::hoverStateChanged(MidiDeviceEntry::Ptr entry, int lowByte, int pad)
{
    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            listeners.getUnchecked(i)->hoverStateChanged(entry, lowByte, pad);
}

void KadenzoSynth::drumKitLoaded(double progress)
{
    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            listeners.getUnchecked(i)->drumKitLoaded(progress);
}

void KadenzoSynth::loaderMessage(const juce::String& text)
{
    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            listeners.getUnchecked(i)->logText(text);
}

void KadenzoSynth::metronomeClick(int channel, int note, float velocity)
{
    noteOn(channel, note, velocity);
}

void KadenzoSynth::audioDeviceIOCallbackWithContext(const float* const*, int, float* const* outputChannelData,
                                                    int numOutputChannels, int numSamples,
                                                    const juce::AudioIODeviceCallbackContext&)
{
    for (int ch = 0; ch < numOutputChannels; ++ch)
        if (outputChannelData[ch] != nullptr)
            juce::FloatVectorOperations::clear(outputChannelData[ch], numSamples);
}

void KadenzoSynth::audioDeviceAboutToStart(juce::AudioIODevice* device)
{
    const auto rate = device != nullptr ? device->getCurrentSampleRate() : 44100.0;
    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            listeners.getUnchecked(i)->sampleRateChanged(rate);
}

void KadenzoSynth::audioDeviceStopped() {}
} // namespace kadenzo
