/*
 * An audio device with no hardware and no thread of its own: blocks are rendered only when a
 * caller runs pump(), on that caller's thread. openOfflineDevice() registers the device type with
 * a JUCE device manager and opens its device, and the manager then supplies the callback through
 * start(). One lock guards the current callback, so starting, stopping and pumping may come from
 * different threads. The devices a type creates share its connections object, which counts opens
 * and sets how many outputs are reported as active.
 */
#include "support/offline_audio_device.h"

#include <cmath>

namespace kadenzo::test
{
OfflineAudioIODevice::OfflineAudioIODevice(double sampleRate, int size,
                                           std::shared_ptr<OfflineConnections> sharedConnections)
    : juce::AudioIODevice(typeName, typeName), rate(sampleRate), blockSize(size),
      connections(std::move(sharedConnections)), block(2, size)
{
}

OfflineAudioIODevice::~OfflineAudioIODevice()
{
    close();
}

juce::String OfflineAudioIODevice::open(const juce::BigInteger&, const juce::BigInteger&, double sampleRate,
                                        int bufferSizeSamples)
{
    // Zero or less means no preference; any other value must match the fixed format. JUCE takes a
    // non-empty string as failure.
    if ((sampleRate > 0 && sampleRate != rate) || (bufferSizeSamples > 0 && bufferSizeSamples != blockSize))
        return "the offline device runs at " + juce::String(rate) + " Hz in blocks of " +
               juce::String(blockSize);
    opened = true;
    connections->opens.fetch_add(1);
    return {};
}

void OfflineAudioIODevice::close()
{
    stop();
    opened = false;
}

void OfflineAudioIODevice::start(juce::AudioIODeviceCallback* callback)
{
    if (callback == nullptr)
        return;
    // The callback prepares itself before it becomes current, so pump() can't render through an
    // unprepared one.
    callback->audioDeviceAboutToStart(this);
    const juce::ScopedLock sl(lock);
    current = callback;
}

void OfflineAudioIODevice::stop()
{
    juce::AudioIODeviceCallback* stopped = nullptr;
    {
        // pump() holds this lock for its whole run, so the swap waits for the blocks under way,
        // and no block reaches the callback afterwards. A second stop() finds null and does not
        // notify again.
        const juce::ScopedLock sl(lock);
        std::swap(stopped, current);
    }
    if (stopped != nullptr)
        stopped->audioDeviceStopped();
}

bool OfflineAudioIODevice::isPlaying()
{
    const juce::ScopedLock sl(lock);
    return current != nullptr;
}

juce::BigInteger OfflineAudioIODevice::getActiveOutputChannels() const
{
    juce::BigInteger channels;
    // Sets the lowest bits, one per connected output: 2 gives channels 0 and 1, 0 gives none.
    channels.setRange(0, connections->connectedOutputs.load(), true);
    return channels;
}

int OfflineAudioIODevice::blocksFor(double seconds) const
{
    // Rounds up to cover the whole time: 1 second at 48000 Hz in blocks of 512 is 93.75, so 94
    // blocks.
    return (int)std::ceil(seconds * rate / blockSize);
}

void OfflineAudioIODevice::setCallbackScope(std::function<void(bool)> scope)
{
    const juce::ScopedLock sl(lock);
    callbackScope = std::move(scope);
}

// Renders the blocks back to back without real-time pacing; false means no callback is current and
// nothing was rendered.
bool OfflineAudioIODevice::pump(int blocks, juce::AudioBuffer<float>* captured)
{
    const juce::ScopedLock sl(lock);
    if (current == nullptr)
        return false;
    for (int b = 0; b < blocks; ++b)
    {
        block.clear();
        // The scope brackets just the callback, so the growth of the capture buffer below falls
        // outside it.
        if (callbackScope)
            callbackScope(true);
        current->audioDeviceIOCallbackWithContext(nullptr, 0, block.getArrayOfWritePointers(), 2, blockSize,
                                                  {});
        if (callbackScope)
            callbackScope(false);
        if (captured != nullptr)
        {
            const int at = captured->getNumSamples();
            // Appends: existing samples are kept, and the new space needs no clearing because the
            // copy fills it. A buffer of 256 samples grows to 384 with a block of 128.
            captured->setSize(2, at + blockSize, true, false, true);
            for (int c = 0; c < 2; ++c)
                captured->copyFrom(c, at, block, c, 0, blockSize);
        }
    }
    return true;
}

OfflineAudioIODeviceType::OfflineAudioIODeviceType(double sampleRate, int size)
    : juce::AudioIODeviceType(OfflineAudioIODevice::typeName), rate(sampleRate), blockSize(size)
{
}

juce::StringArray OfflineAudioIODeviceType::getDeviceNames(bool wantInputNames) const
{
    if (wantInputNames)
        return {};
    return {OfflineAudioIODevice::typeName};
}

int OfflineAudioIODeviceType::getIndexOfDevice(juce::AudioIODevice* device, bool asInput) const
{
    // The only valid index is 0, the single output name; inputs have none.
    return !asInput && dynamic_cast<OfflineAudioIODevice*>(device) != nullptr ? 0 : -1;
}

juce::AudioIODevice* OfflineAudioIODeviceType::createDevice(const juce::String& outputDeviceName,
                                                            const juce::String&)
{
    // An empty name asks for the default device, which is this one.
    if (outputDeviceName.isNotEmpty() && outputDeviceName != OfflineAudioIODevice::typeName)
        return nullptr;
    return new OfflineAudioIODevice(rate, blockSize, connections);
}

OfflineAudioIODevice* openOfflineDevice(juce::AudioDeviceManager& manager, double sampleRate, int blockSize)
{
    // The type has to be registered before it can be selected by name.
    manager.addAudioDeviceType(std::make_unique<OfflineAudioIODeviceType>(sampleRate, blockSize));
    manager.setCurrentAudioDeviceType(OfflineAudioIODevice::typeName, true);
    auto setup = manager.getAudioDeviceSetup();
    setup.outputDeviceName = OfflineAudioIODevice::typeName;
    setup.inputDeviceName = {};
    setup.sampleRate = sampleRate;
    setup.bufferSize = blockSize;
    setup.useDefaultOutputChannels = true;
    setup.useDefaultInputChannels = false;
    setup.inputChannels.clear();
    if (manager.setAudioDeviceSetup(setup, true).isNotEmpty())
        return nullptr;
    // The manager keeps ownership of the device; the result is null if the current device is of
    // another class.
    return dynamic_cast<OfflineAudioIODevice*>(manager.getCurrentAudioDevice());
}

OfflineAudioIODeviceType* offlineDeviceType(juce::AudioDeviceManager& manager)
{
    for (auto* type : manager.getAvailableDeviceTypes())
        if (auto* offline = dynamic_cast<OfflineAudioIODeviceType*>(type))
            return offline;
    return nullptr;
}
} // namespace kadenzo::test
