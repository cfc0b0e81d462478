// The receive path of a VX2 set under arbitrary payloads. The libFuzzer entry
// point takes one input as a series of messages (length byte, bytes); the
// test below runs it over seeded random and truncated inputs.
#include "vx2_fixture.h"

#include <random>

using namespace kadenzo;
using namespace kadenzo::test;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ManualScheduler scheduler;
    ScriptedVx2Set set{scheduler};
    set.answerSubscriptions = false;
    V2Handler handler(nullptr, set, scheduler);
    RecordingV2Listener listener;
    handler.addListener(&listener);
    set.attach(handler);
    handler.sendHello();
    scheduler.settle();
    handler.getFota().startFota(std::make_shared<const Bytes>(500, 0x5A), 5, 1);

    size_t position = 0;
    while (position < size)
    {
        const size_t declared = data[position++];
        const size_t length = std::min(declared, size - position);
        // Exactly sized copies, so an over-read leaves the buffer.
        const Bytes message(data + position, data + position + length);
        handler.sysexDataReceived(message.data(), message.size());
        position += length;
        scheduler.advance(15);
    }
    scheduler.advance(30000);
    return 0;
}

namespace
{
TEST(Vx2ReceiveFuzz, SurvivesRandomAndTruncatedMessages)
{
    std::mt19937 random(12345);
    const std::vector<Bytes> seeds{
        {'1', 2, 1, 1, 1, 0, 0, 2, 2, 1, 0, 0, 2, 0, 0},
        {'2', 0},
        {'3', 1, 1, 3, 1, 0, 0, 11, 0, 0, 12, 0, 0},
        {'4', 1},
        {'6', 1},
        {0x20, 6},
        {0x21},
        {0x22},
        {0x24},
        {0xF5, 0x18},
        {0xF5, 0x28},
        {0xF5, 0x38},
        {0xF5, 0x40},
    };
    for (int round = 0; round < 3000; ++round)
    {
        Bytes input;
        for (int m = 0; m < 8; ++m)
        {
            Bytes message = seeds[random() % seeds.size()];
            const size_t extra = random() % 48;
            for (size_t i = 0; i < extra; ++i)
                message.push_back((uint8_t)random());
            message.resize(random() % (message.size() + 1));
            input.push_back((uint8_t)message.size());
            input.insert(input.end(), message.begin(), message.end());
        }
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
}
} // namespace
