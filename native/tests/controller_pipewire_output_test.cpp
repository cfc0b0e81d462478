// The controller opens the default output on a desktop whose sound card
// belongs to PipeWire: the test runner's private graph as a stock session
// runs it (48 kHz, WirePlumber, a null sink, the system's ALSA settings).
// A fresh profile plays as a client of the graph at a small quantum, which
// the device reports as the JACK client's buffer.
#include "interface/default_output.h"
#include "interface/interface_state.h"
#include "interface/user_action_handler.h"
#include "support/event_recorder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <sys/stat.h>

using namespace kadenzo;
using namespace kadenzo::test;

extern "C" int64_t InitializeLumoApi(const LumoApi*);
extern "C" void SetLumoApiMessagePort(int64_t);

namespace
{
template <typename Fn> auto onPipeWireMessageThread(Fn&& fn)
{
    std::promise<decltype(fn())> result;
    juce::MessageManager::callAsync([&] { result.set_value(fn()); });
    return result.get_future().get();
}

std::string pipeWireSocket()
{
    return pipewire::socketPath(std::getenv("PIPEWIRE_RUNTIME_DIR"), nullptr, nullptr).toStdString();
}

bool pipeWireIsRunning()
{
    struct stat info
    {
    };
    const auto path = pipeWireSocket();
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}
} // namespace

TEST(ControllerPipeWireOutput, PlaysAsAGraphClientAtASmallQuantum)
{
    ASSERT_TRUE(pipeWireIsRunning()) << "the test runner's PipeWire graph is not running (no socket at \""
                                     << pipeWireSocket() << "\"; tools/run-tests.sh starts it)";
    ASSERT_EQ(InitializeLumoApi(EventRecorder::instance().api()), 0);
    SetLumoApiMessagePort(5);
    ASSERT_TRUE(EventRecorder::instance().waitForName("setupComplete", std::chrono::seconds(30)));
    auto& controller = *interfaceState().controller.load();

    struct Opened
    {
        bool open = false;
        juce::String type;
        double rate = 0.0;
        int quantum = 0;
        bool throughPipeWire = false;
    };
    const auto opened = onPipeWireMessageThread(
        [&controller]
        {
            Opened seen;
            auto* manager = controller.getDeviceManager();
            if (auto* device = manager->getCurrentAudioDevice())
            {
                seen.open = true;
                seen.type = device->getTypeName();
                seen.rate = device->getCurrentSampleRate();
                seen.quantum = device->getCurrentBufferSizeSamples();
                seen.throughPipeWire = playsThroughPipeWire(*manager);
            }
            return seen;
        });
    ASSERT_TRUE(opened.open) << "the library opened no output on the PipeWire graph at " << pipeWireSocket();
    EXPECT_EQ(opened.type, "JACK");
    EXPECT_TRUE(opened.throughPipeWire);
    // The graph's rate: nothing is resampled.
    EXPECT_EQ(opened.rate, 48000.0);
    EXPECT_EQ(opened.quantum, pipeWireDefaultQuantum);
}
