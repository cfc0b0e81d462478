#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

namespace kadenzo
{
// Where the library plays on a desktop whose sound card belongs to PipeWire:
// through PipeWire's own JACK library, as a client of the graph that renders
// within the graph's cycle, asking for a small quantum (128 frames: 2.7 ms). JACK's library and
// ALSA (through PipeWire's ALSA plug-in, four periods of buffering and a
// quantum that follows a 512-frame period) would add tens of milliseconds.
// Without PipeWire, or without its JACK library, the device manager's own
// choice stands: ALSA's default device, else a JACK server.
//
// Message thread only (the device manager's).

// The quantum, in frames at the graph's 48 kHz, that a fresh profile asks for.
constexpr int pipeWireDefaultQuantum = 128;

// Opens the default output, two channels and no inputs: PipeWire's JACK
// client when a PipeWire server answers, otherwise the device manager's
// default, also when the PipeWire client cannot be opened.
void openDefaultOutput(juce::AudioDeviceManager& manager);
// The output channels the library plays into (stereo).
constexpr int outputChannelCount = 2;

// Whether the current device is the PipeWire graph's JACK client.
bool playsThroughPipeWire(juce::AudioDeviceManager& manager);

// The sizes a PipeWire graph can run its quantum at, offered in place of the
// JACK client's one current size.
juce::Array<int> pipeWireQuantumChoices();

// Asks for a quantum of `frames` and reopens the PipeWire client when its
// current one differs: a JACK client's buffer is the graph's quantum, asked
// for once when it connects. Keeps the output device the setup names.
void selectPipeWireQuantum(juce::AudioDeviceManager& manager,
                           juce::AudioDeviceManager::AudioDeviceSetup setup, int frames);

namespace pipewire
{
// The socket a PipeWire client connects to: $PIPEWIRE_REMOTE (default
// "pipewire-0") in $PIPEWIRE_RUNTIME_DIR, else $XDG_RUNTIME_DIR; an absolute
// remote name is taken as it is. Empty when there is no runtime folder.
juce::String socketPath(const char* runtimeDir, const char* xdgRuntimeDir, const char* remote);

// The node.latency asked for `frames` at `rate`: "256/48000".
juce::String latencyText(int frames, double rate);
} // namespace pipewire
} // namespace kadenzo
