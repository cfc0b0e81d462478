// An audio device type for tests: its one device, "Offline", renders only
// when the test pumps it, block by block, at the rate and block size the type
// was made with. Added to a device manager and made current, it replaces the
// paced sink wherever a test needs sound but not real time: the results no
// longer depend on how busy the machine is.
//
// Its devices can also stand for an output that opens into connections it
// never takes up: while the type is set unconnected, they count no output
// channel active (or only the first, set half connected).
//
// Threads: pump() runs the callback on the calling thread (the test's), which
// then plays the audio thread; open/close/start/stop come from the device
// manager on the message thread. The callback and its start/stop are guarded
// by one lock. The type's connection state and count of opens are atomic,
// for any thread.
#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <functional>
#include <memory>

namespace kadenzo::test
{
// What a type shares with the devices it makes.
struct OfflineConnections
{
    // Output channels counted active, of the two.
    std::atomic<int> connectedOutputs{2};
    std::atomic<int> opens{0};
};

class OfflineAudioIODevice : public juce::AudioIODevice
{
public:
    static constexpr const char* typeName = "Offline";

    OfflineAudioIODevice(
        double sampleRate, int blockSize,
        std::shared_ptr<OfflineConnections> connections = std::make_shared<OfflineConnections>());
    ~OfflineAudioIODevice() override;

    // Renders `blocks` blocks through the running callback and appends them
    // to `captured` when given (two channels). False when nothing is playing.
    bool pump(int blocks, juce::AudioBuffer<float>* captured = nullptr);
    // Blocks that make up at least `seconds`.
    int blocksFor(double seconds) const;
    // Called on the pumping thread right before (true) and after (false)
    // every block's callback, for tests that watch what the audio thread does.
    void setCallbackScope(std::function<void(bool inside)> scope);

    juce::StringArray getOutputChannelNames() override { return {"out 1", "out 2"}; }
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return {rate}; }
    juce::Array<int> getAvailableBufferSizes() override { return {blockSize}; }
    int getDefaultBufferSize() override { return blockSize; }
    juce::String open(const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels,
                      double sampleRate, int bufferSizeSamples) override;
    void close() override;
    bool isOpen() override { return opened; }
    void start(juce::AudioIODeviceCallback* callback) override;
    void stop() override;
    bool isPlaying() override;
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return blockSize; }
    double getCurrentSampleRate() override { return rate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override;
    juce::BigInteger getActiveInputChannels() const override { return {}; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    const double rate;
    const int blockSize;
    const std::shared_ptr<OfflineConnections> connections;
    bool opened = false;
    juce::CriticalSection lock;
    juce::AudioIODeviceCallback* current = nullptr;
    std::function<void(bool)> callbackScope;
    juce::AudioBuffer<float> block;
};

class OfflineAudioIODeviceType : public juce::AudioIODeviceType
{
public:
    OfflineAudioIODeviceType(double sampleRate, int blockSize);

    void scanForDevices() override {}
    juce::StringArray getDeviceNames(bool wantInputNames = false) const override;
    int getDefaultDeviceIndex(bool forInput) const override { return forInput ? -1 : 0; }
    int getIndexOfDevice(juce::AudioIODevice* device, bool asInput) const override;
    bool hasSeparateInputsAndOutputs() const override { return false; }
    juce::AudioIODevice* createDevice(const juce::String& outputDeviceName,
                                      const juce::String& inputDeviceName) override;

    // Whether its devices, open ones included, count their outputs active.
    void setConnected(bool connected) { connections->connectedOutputs = connected ? 2 : 0; }
    void setHalfConnected() { connections->connectedOutputs = 1; }
    // How often its devices have opened.
    int opens() const { return connections->opens.load(); }

private:
    const double rate;
    const int blockSize;
    const std::shared_ptr<OfflineConnections> connections = std::make_shared<OfflineConnections>();
};

// Adds the offline type to `manager` and opens its device, two outputs and
// no inputs (message thread). Returns the device, or nullptr.
OfflineAudioIODevice* openOfflineDevice(juce::AudioDeviceManager& manager, double sampleRate = 44100.0,
                                        int blockSize = 128);
// The offline type added to `manager`, or nullptr.
OfflineAudioIODeviceType* offlineDeviceType(juce::AudioDeviceManager& manager);
} // namespace kadenzo::test
