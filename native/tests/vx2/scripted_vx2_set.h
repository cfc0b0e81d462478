#pragma once

#include "devices/v2_handler.h"
#include "manual_scheduler.h"

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

namespace kadenzo::test
{
using Bytes = std::vector<uint8_t>;

// A scripted second-generation set (relay, two sticks, two pedals) on the
// far side of a V2Link. It answers the application's messages the way a set
// does, a moment later on the scheduler; switches make it misbehave.
class ScriptedVx2Set : public V2Link
{
public:
    struct Sent
    {
        double at;
        Bytes bytes;
    };

    explicit ScriptedVx2Set(ManualScheduler& scheduler) : scheduler(scheduler) {}

    void attach(V2Handler& target) { handler = &target; }

    // V2Link: what the application sends.
    int sendPayload(const uint8_t* payload, int length) override;

    // Delivers a message of the set at once.
    void inject(const Bytes& message);
    // Where the set's messages go; the attached handler when empty.
    std::function<void(const Bytes&)> deliver;

    std::vector<Sent> sentWithId(uint8_t id) const;
    std::vector<Sent> firmwareSent(uint8_t kind) const;
    std::vector<Sent> sent;

    // Script
    bool listed = true;                  // false: sends fail with -1
    bool answerHelloReversed = true;     // false: echoes the constant as sent
    bool answerDeviceInformation = true; // relay + two sticks with battery bytes
    bool answerSubscriptions = true;
    bool answerSession = true;
    bool answerFirmware = true;
    int headerCode = 0;
    // The set's answers to firmware messages come this much later (a set
    // answers a burst after the sender has moved on to waiting for it).
    int firmwareLatencyMs = 20;
    std::set<uint32_t> dropOnce; // packets lost the first time they are sent
    uint32_t packetsReceived = 0;

    // Device information: relay (17 bytes) and two sticks.
    static Bytes relayRecord(uint32_t id, uint32_t app, uint32_t boot, uint32_t soft);
    static Bytes sensorRecord(int role, uint32_t id, uint32_t app, uint32_t boot, int battery = -1);
    Bytes deviceInformation;

    // Subscription acknowledgements of the default script.
    static Bytes acknowledgement(uint8_t type,
                                 const std::vector<std::pair<uint8_t, std::vector<uint8_t>>>& sensors);

private:
    void answer(Bytes message, int delayMs = 0);
    void onFirmware(const uint8_t* payload, int length);

    ManualScheduler& scheduler;
    V2Handler* handler = nullptr;
    std::set<int> sessionChunks;
    std::set<uint32_t> received;
};
} // namespace kadenzo::test
