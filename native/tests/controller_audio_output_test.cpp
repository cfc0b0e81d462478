// The controller opens the default output: on the test runner's paced JACK
// server, two output channels and no inputs.
#include "interface/interface_state.h"
#include "interface/user_action_handler.h"
#include "jack_server.h"
#include "support/event_recorder.h"

#include <gtest/gtest.h>

using namespace kadenzo;
using namespace kadenzo::test;

extern "C" int64_t InitializeLumoApi(const LumoApi*);
extern "C" void SetLumoApiMessagePort(int64_t);

TEST(ControllerAudioOutput, OpensTheDefaultOutputWithTwoChannelsAndNoInputs)
{
    ASSERT_TRUE(jackServerIsRunning()) << missingJackServerMessage();
    ASSERT_EQ(InitializeLumoApi(EventRecorder::instance().api()), 0);
    SetLumoApiMessagePort(5);
    ASSERT_TRUE(EventRecorder::instance().waitForName("setupComplete", std::chrono::seconds(30)));
    auto& controller = *interfaceState().controller.load();
    auto* device = controller.getDeviceManager()->getCurrentAudioDevice();
    ASSERT_NE(device, nullptr) << "the library opened no output on " << missingJackServerMessage();
    EXPECT_EQ(device->getActiveOutputChannels().countNumberOfSetBits(), 2)
        << "device \"" << device->getName() << "\" offers "
        << device->getOutputChannelNames().joinIntoString(", ");
    EXPECT_EQ(device->getActiveInputChannels().countNumberOfSetBits(), 0);
    EXPECT_EQ(device->getTypeName(), "JACK");
}
