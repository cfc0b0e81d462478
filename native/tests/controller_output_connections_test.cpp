// The controller's JACK output plays into the connections it makes when it
// opens, also when the server applies them late: on a busy machine a
// period of the server takes long, the connections wait for the next one,
// and the device, which counts a channel active only once it sees its port
// connected, can look before they are applied.
#include "jack_server.h"
#include "support/library_rig.h"
#include "support/wait_until.h"

#include <jack/jack.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace kadenzo;
using namespace kadenzo::test;

namespace
{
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
    ASSERT_TRUE(waitUntil([&] { return slowClient.periods() >= 2; }, std::chrono::seconds(20)))
        << "the server runs no periods";

    // The output opens while the server's periods run long.
    ASSERT_TRUE(startLibrary(5));
    // The server at its own pace again: every connection is applied now.
    slowClient.keepPace();

    const auto activeOutputs = []
    {
        int active = -1;
        runOnMessageThread(
            [&active](UserActionHandler& controller)
            {
                auto* device = controller.getDeviceManager()->getCurrentAudioDevice();
                if (device != nullptr && device->isOpen())
                    active = device->getActiveOutputChannels().countNumberOfSetBits();
            });
        return active;
    };
    EXPECT_TRUE(waitUntil([&] { return activeOutputs() == 2; }, std::chrono::seconds(20)))
        << "the output plays into " << activeOutputs() << " of its 2 connections";
}
