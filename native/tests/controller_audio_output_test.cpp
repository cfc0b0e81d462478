// The controller opens the default output: on the test runner's paced JACK
// server, two output channels and no inputs.
#include "interface/interface_state.h"
#include "interface/user_action_handler.h"
#include "jack_server.h"
#include "support/event_recorder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

using namespace kadenzo;
using namespace kadenzo::test;

extern "C" int64_t InitializeLumoApi(const LumoApi*);
extern "C" void SetLumoApiMessagePort(int64_t);

namespace
{
template <typename Fn> auto onMessageThread(Fn&& fn)
{
    std::promise<decltype(fn())> result;
    juce::MessageManager::callAsync([&] { result.set_value(fn()); });
    return result.get_future().get();
}
} // namespace

TEST(ControllerAudioOutput, OpensTheDefaultOutputWithTwoChannelsAndNoInputs)
{
    ASSERT_TRUE(jackServerIsRunning()) << missingJackServerMessage();
    ASSERT_EQ(InitializeLumoApi(EventRecorder::instance().api()), 0);
    SetLumoApiMessagePort(5);
    ASSERT_TRUE(EventRecorder::instance().waitForName("setupComplete", std::chrono::seconds(30)));
    auto& controller = *interfaceState().controller.load();
    auto* manager = controller.getDeviceManager();
    // The device counts a channel active once JACK shows its port connected,
    // and the manager's setup copies that. A loaded server applies the
    // library's connections at a later cycle and the device learns of them
    // on the message thread, so the two may show them late: wait for them.
    struct Opened
    {
        juce::AudioIODevice* device = nullptr;
        juce::String type;
        int setupOutputs = 0;
        int setupInputs = 0;
        int activeOutputs = 0;
        int activeInputs = 0;
    };
    const auto look = [manager]
    {
        Opened seen;
        seen.device = manager->getCurrentAudioDevice();
        const auto setup = manager->getAudioDeviceSetup();
        seen.setupOutputs = setup.outputChannels.countNumberOfSetBits();
        seen.setupInputs = setup.inputChannels.countNumberOfSetBits();
        if (seen.device != nullptr)
        {
            seen.type = seen.device->getTypeName();
            seen.activeOutputs = seen.device->getActiveOutputChannels().countNumberOfSetBits();
            seen.activeInputs = seen.device->getActiveInputChannels().countNumberOfSetBits();
        }
        return seen;
    };
    Opened opened = onMessageThread(look);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (opened.device != nullptr && (opened.activeOutputs < 2 || opened.setupOutputs < 2) &&
           std::chrono::steady_clock::now() < end)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        opened = onMessageThread(look);
    }
    ASSERT_NE(opened.device, nullptr) << "the library opened no output on " << missingJackServerMessage();
    EXPECT_EQ(opened.type, "JACK");
    EXPECT_EQ(opened.activeOutputs, 2) << "device \"" << opened.device->getName() << "\" offers "
                                       << opened.device->getOutputChannelNames().joinIntoString(", ");
    EXPECT_EQ(opened.setupOutputs, 2);
    EXPECT_EQ(opened.activeInputs, 0);
    EXPECT_EQ(opened.setupInputs, 0);
}
