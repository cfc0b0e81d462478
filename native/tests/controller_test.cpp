// The controller on its message thread, driven as the exports drive it.
#include "interface/interface_state.h"
#include "interface/message_thread.h"
#include "interface/user_action_handler.h"
#include "support/event_recorder.h"

#include <gtest/gtest.h>

#include <thread>

using namespace kadenzo;
using namespace kadenzo::test;
using namespace std::chrono_literals;

// Declared by hand, so these must be kept in step with the exported definitions: C linkage carries
// no parameter types, and a mismatch would still link.
extern "C" int64_t InitializeLumoApi(const LumoApi*);
extern "C" void SetLumoApiMessagePort(int64_t);

namespace
{
// Waits for "setupComplete" before it reads the controller pointer. The checks are EXPECT because
// gtest's ASSERT macros return without a value and so don't compile in a function that returns
// one.
UserActionHandler& startController(int64_t port = 5)
{
    EXPECT_EQ(InitializeLumoApi(EventRecorder::instance().api()), 0);
    SetLumoApiMessagePort(port);
    EXPECT_TRUE(EventRecorder::instance().waitForName("setupComplete", std::chrono::seconds(30)));
    return *interfaceState().controller.load();
}

// Keeps only the names, so that a whole sequence can be compared in one assertion that shows both
// lists on failure.
std::vector<std::string> names(const std::vector<RecordedEvent>& events)
{
    std::vector<std::string> result;
    for (auto& e : events)
        result.push_back(e.name);
    return result;
}
} // namespace

TEST(Controller, TempoMapStreamsInOrderWithPausesFromTheLoaderThread)
{
    auto& controller = startController();
    // Drops the events of the start-up, which would otherwise precede the expected sequence.
    EventRecorder::instance().clear();

    const TempoList tempos{{0.0, 120.0}, {10.0, 90.0}, {20.5, 140.0}};
    const TimeSignatureList signatures{{0.0, 4, 4}, {12.0, 6, 8}};
    // The call is made off the message thread, and once it has returned all nine events must
    // already be recorded, since nothing waits after the join.
    std::thread loader([&] { controller.midiMetaParsed(tempos, signatures); });
    loader.join();

    const auto events = EventRecorder::instance().events();
    const std::vector<std::string> expected{"startSendingTimeSignatures",
                                            "startSendingTempos",
                                            "addedTimeSignature",
                                            "addedTimeSignature",
                                            "addedTempo",
                                            "addedTempo",
                                            "addedTempo",
                                            "timeSignaturesSent",
                                            "temposSent"};
    // Has to stop the test on a mismatch, because the checks below index into these nine events.
    ASSERT_EQ(names(events), expected);
    // The two pauses of tempoMapPauseMs lie between the last opening event (1) and the first entry
    // (2), and between the last entry (6) and the first closing event (7).
    EXPECT_GE(events[2].arrival - events[1].arrival, 50ms);
    EXPECT_GE(events[7].arrival - events[6].arrival, 50ms);
    // Event 3 is the second time signature, 6/8 at 12.0, and event 6 the third tempo, 140 at 20.5.
    EXPECT_EQ(events[3].values[1].asInt, 6);
    EXPECT_EQ(events[3].values[2].asInt, 8);
    EXPECT_DOUBLE_EQ(events[6].values[0].asDouble, 20.5);
    EXPECT_DOUBLE_EQ(events[6].values[1].asDouble, 140.0);
}

TEST(Controller, SecondPortKeepsTheOneControllerAndThread)
{
    auto& controller = startController(5);
    auto* thread = interfaceState().messageThread.load();

    // Clears the first port's "setupComplete", so that the wait below can only be met by the
    // second port's.
    EventRecorder::instance().clear();
    SetLumoApiMessagePort(9);
    auto second = EventRecorder::instance().waitForName("setupComplete");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->port, 9);
    EXPECT_EQ(interfaceState().controller.load(), &controller);
    EXPECT_EQ(interfaceState().messageThread.load(), thread);
}

TEST(Controller, SetsUpWithoutAnyAudioOutput)
{
    // Run by ctest with no reachable sound server: the library still starts.
    auto& controller = startController();
    // By now startController has already checked that "setupComplete" arrived; this adds that the
    // synth exists too.
    EXPECT_NE(controller.getSynth(), nullptr);
}
