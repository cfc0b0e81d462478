// The controller's JACK output plays into the connections it makes when it
// opens, also when the server applies them late: on a busy machine a
// period of the server takes long, the connections wait for the next one,
// and the device, which counts a channel active only once it sees its port
// connected, can look before they are applied.
#include "interface/interface_state.h"
#include "interface/user_action_handler.h"
#include "jack_server.h"
#include "support/event_recorder.h"

#include <jack/jack.h>

#include <gtest/gtest.h>

#include <atomic>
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

// A client of the server's graph that takes `periodMs` over each period
// while it is slow, as a client on a loaded machine does: the server, which
// waits for every client, runs its periods that much apart. JACK's process
// thread sleeps; the test's thread switches it.
class SlowClient
{
public:
    explicit SlowClient(int periodMs) : periodMs(periodMs)
    {
        jack_status_t status{};
        client = jack_client_open("kadenzo_slow_client", JackNoStartServer, &status);
        if (client != nullptr)
        {
            jack_set_process_callback(client, &SlowClient::process, this);
            jack_activate(client);
        }
    }

    ~SlowClient()
    {
        if (client != nullptr)
        {
            jack_deactivate(client);
            jack_client_close(client);
        }
    }

    bool isOpen() const { return client != nullptr; }
    // Periods the server has run through this client.
    long periods() const { return count.load(); }
    void keepPace() { slow = false; }

private:
    static int process(jack_nframes_t, void* self)
    {
        auto* slowClient = static_cast<SlowClient*>(self);
        slowClient->count.fetch_add(1);
        if (slowClient->slow.load())
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(slowClient->periodMs));
        }
        return 0;
    }

    jack_client_t* client = nullptr;
    const int periodMs;
    std::atomic<bool> slow{true};
    std::atomic<long> count{0};
};
} // namespace

TEST(ControllerOutputConnections, PlaysIntoTheConnectionsASlowServerAppliedLate)
{
    ASSERT_TRUE(jackServerIsRunning()) << missingJackServerMessage();
    SlowClient slowClient(40);
    ASSERT_TRUE(slowClient.isOpen()) << missingJackServerMessage();
    const auto slowFrom = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (slowClient.periods() < 2 && std::chrono::steady_clock::now() < slowFrom)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_GE(slowClient.periods(), 2) << "the server runs no periods";

    ASSERT_EQ(InitializeLumoApi(EventRecorder::instance().api()), 0);
    SetLumoApiMessagePort(5);
    ASSERT_TRUE(EventRecorder::instance().waitForName("setupComplete", std::chrono::seconds(30)));
    auto& controller = *interfaceState().controller.load();
    auto* manager = controller.getDeviceManager();
    const auto activeOutputs = [manager]
    {
        auto* device = manager->getCurrentAudioDevice();
        return device != nullptr && device->isOpen() ? device->getActiveOutputChannels().countNumberOfSetBits()
                                                     : -1;
    };
    // The server at its own pace again: every connection is applied now.
    slowClient.keepPace();

    int active = onMessageThread(activeOutputs);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (active != 2 && std::chrono::steady_clock::now() < end)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        active = onMessageThread(activeOutputs);
    }
    EXPECT_EQ(active, 2) << "the output never plays into its connections";
}
