// The device timer against the fake native library.
#include "bridge_fixture.h"
#include "services/shell/device_timer.h"

namespace kadenzo::test
{
namespace
{

// Calls the timer's tick by hand and compares the names of the calls that reach the fake library,
// in order. Only handshake, sensor request and discovery calls are compared, so other traffic on
// the bridge doesn't disturb the result. Each test notes the call count first and looks only at
// what comes after it.
class DeviceTimerTest : public BridgeFixture
{
protected:
    std::vector<std::string> callsAfter(std::size_t first) const
    {
        std::vector<std::string> names;
        for (const std::string& name : fake.callNames(first))
        {
            if (name == "performHandshake" || name == "requestSensors" || name == "startBluetoothDiscovery")
            {
                names.push_back(name);
            }
        }
        return names;
    }
};

TEST_F(DeviceTimerTest, EachTickAsksForSensorsWhenWantedAndAlwaysForDiscovery)
{
    KadenzoInterop& bridge = startReady();
    bool wantsSensors = true;
    DeviceTimer timer(bridge.sender(), [&wantsSensors] { return wantsSensors; });
    EXPECT_EQ(timer.timer().interval(), 500);
    const std::size_t before = fake.calls().size();
    timer.tick();
    timer.tick();
    // The timer asks the callback again on each tick, so the third tick drops the handshake and
    // the sensor request and sends discovery alone.
    wantsSensors = false;
    timer.tick();
    EXPECT_EQ(callsAfter(before),
              (std::vector<std::string>{"performHandshake", "requestSensors", "startBluetoothDiscovery",
                                        "performHandshake", "requestSensors", "startBluetoothDiscovery",
                                        "startBluetoothDiscovery"}));
}

TEST_F(DeviceTimerTest, WhileTheLibraryStartsOneTickIsQueuedAndTheRestSkipped)
{
    KadenzoInterop& bridge = start();
    DeviceTimer timer(bridge.sender(), [] { return true; });
    const int pending = bridge.sender().pendingCallCount();
    timer.tick();
    timer.tick();
    timer.tick();
    // Three ticks add three calls, not nine: the first tick's batch is waiting, and later ticks
    // add nothing.
    EXPECT_EQ(bridge.sender().pendingCallCount(), pending + 3);
    const std::size_t before = fake.calls().size();
    post({QStringLiteral("setupComplete")});
    EXPECT_EQ(callsAfter(before),
              (std::vector<std::string>{"performHandshake", "requestSensors", "startBluetoothDiscovery"}));
    timer.tick();
    // Three calls from the queued tick plus three from this one, so ticks work again once the
    // queue has been sent.
    EXPECT_EQ(callsAfter(before).size(), 6u);
}

} // namespace
} // namespace kadenzo::test
