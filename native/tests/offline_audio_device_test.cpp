// The offline audio device renders exactly the blocks a test pumps, at the
// rate and block size it was made with, through a device manager.
#include "support/offline_audio_device.h"

#include <gtest/gtest.h>

using namespace kadenzo::test;

namespace
{
// Writes a running sample count into both channels.
class CountingCallback : public juce::AudioIODeviceCallback
{
public:
    void audioDeviceIOCallbackWithContext(const float* const*, int, float* const* outputs, int numOutputs,
                                          int numSamples, const juce::AudioIODeviceCallbackContext&) override
    {
        // The count runs on from block to block, so a skipped, repeated or swapped block breaks
        // the sequence. The highest value here is 1439, which a float holds exactly.
        for (int i = 0; i < numSamples; ++i, ++samples)
            for (int c = 0; c < numOutputs; ++c)
                outputs[c][i] = (float)samples;
    }
    // Keeps what the device itself reports, to be compared with the rate and size it was opened
    // with.
    void audioDeviceAboutToStart(juce::AudioIODevice* device) override
    {
        rate = device->getCurrentSampleRate();
        blockSize = device->getCurrentBufferSizeSamples();
    }
    void audioDeviceStopped() override { stopped = true; }

    int samples = 0;
    double rate = 0;
    int blockSize = 0;
    bool stopped = false;
};
} // namespace

TEST(OfflineAudioDevice, RendersOnlyThePumpedBlocksAtTheChosenRateAndSize)
{
    const std::vector<std::pair<double, int>> cases{{44100.0, 128}, {48000.0, 480}};
    for (const auto& [rate, size] : cases)
    {
        // Declared before the manager so that it is destroyed after it: the manager needs JUCE
        // running until it is gone.
        juce::ScopedJuceInitialiser_GUI juce;
        juce::AudioDeviceManager manager;
        auto* device = openOfflineDevice(manager, rate, size);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(manager.getCurrentAudioDeviceType(), OfflineAudioIODevice::typeName);
        EXPECT_EQ(device->getActiveOutputChannels().countNumberOfSetBits(), 2);

        CountingCallback callback;
        manager.addAudioCallback(&callback);
        EXPECT_EQ(callback.rate, rate);
        EXPECT_EQ(callback.blockSize, size);
        EXPECT_EQ(callback.samples, 0); // nothing runs by itself

        // Starts with no samples; pump sizes it to what it rendered, 3 * 128 = 384 in the first
        // case and 3 * 480 = 1440 in the second.
        juce::AudioBuffer<float> captured(2, 0);
        ASSERT_TRUE(device->pump(3, &captured));
        EXPECT_EQ(callback.samples, 3 * size);
        ASSERT_EQ(captured.getNumSamples(), 3 * size);
        for (int i = 0; i < captured.getNumSamples(); ++i)
        {
            ASSERT_EQ(captured.getSample(0, i), (float)i);
            ASSERT_EQ(captured.getSample(1, i), (float)i);
        }
        // Rounded up to whole blocks: 44100 / 128 is about 344.5 and gives 345, while 48000 / 480
        // is exactly 100.
        EXPECT_EQ(device->blocksFor(1.0), (int)std::ceil(rate / size));

        manager.removeAudioCallback(&callback);
        EXPECT_TRUE(callback.stopped);
        // Pumping still succeeds with no callback attached; only the count stands still.
        ASSERT_TRUE(device->pump(1));
        EXPECT_EQ(callback.samples, 3 * size); // removed: no longer called
    }
}
