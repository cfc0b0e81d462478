/*
 * Checks the device handler from opening a port through greeting, status, polling and queued
 * requests to removal, then the message-thread timer and the ALSA port lists. In the handler tests
 * the test thread is also the message thread: it changes a simulated port or the clock, pumps the
 * loop and reads the entry or the listener's records. Command threads work beside it, so a result
 * is waited for, and a check that nothing happened comes after a short pump. The timer tests run
 * on real time.
 */
#include "device_fixture.h"
#include "devices/alsa_sequencer_ports.h"
#include "devices/juce_midi_port_system.h"
#include "interface/message_thread_timer.h"
#include "sim/kit_simulator.h"
#include "sim/vx1_simulator.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

using namespace kadenzo;
using namespace kadenzo::test;

namespace
{
bool hasSysex(const std::vector<juce::MidiMessage>& messages)
{
    for (auto& m : messages)
        if (m.isSysEx())
            return true;
    return false;
}

class DeviceHandler : public DeviceFixture
{
protected:
    // Connects a VX1 simulator and waits until it answers its status.
    MidiDeviceEntry::Ptr connectSensor(Vx1Simulator& sensor)
    {
        auto entry = connect(sensor.device().getName(), sensor.device().getIdentifier());
        // A function that returns a value cannot use ASSERT_NE, so a failed connection is recorded
        // here and the null entry goes back to the caller.
        EXPECT_NE(entry, nullptr);
        if (entry != nullptr)
        {
            EXPECT_TRUE(pumpUntil([&] { return entry->getState() == MidiDeviceEntry::stateVX1Answering; }));
        }
        return entry;
    }

    // One supervision tick after `ms` of clock time, with a moment for answers.
    void tick(double ms = 251)
    {
        // The clock moves first so that the supervision sees the time as passed. The pump
        // afterwards lets answers be handled before the next tick.
        clock->advance(ms);
        handler->supervise();
        pump(5);
    }

    bool listed(const MidiDeviceEntry::Ptr& entry)
    {
        const juce::ScopedLock sl(handler->getDeviceLock());
        return handler->getDevices().contains(entry.get());
    }
};

TEST_F(DeviceHandler, PortThatIgnoresTheHelloBecomesAPlainMidiDevice)
{
    KitSimulator kit(*ports, "Kit", "kit-1");
    auto entry = connect("Kit", "kit-1");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->getName(), "Kit");
    // The device is reported as soon as its port is open, before it is known whether it will
    // answer the hello.
    ASSERT_EQ(listener.lists.size(), 1u);
    EXPECT_EQ(listener.lists[0].size(), 1);
    ASSERT_TRUE(pumpUntil([&] { return hasSysex(kit.received()); }));
    EXPECT_EQ(entry->getState(), MidiDeviceEntry::stateHelloSent);

    // The clock stands still while the hello is sent, so 499 ms is just short of the 500 ms limit
    // and the 2 ms below go past it. The pump gives the command thread real time in which it could
    // wrongly give up.
    clock->advance(499);
    pump(30);
    EXPECT_EQ(entry->getState(), MidiDeviceEntry::stateHelloSent);
    clock->advance(2);
    ASSERT_TRUE(pumpUntil([&] { return entry->getState() == MidiDeviceEntry::statePlainMidi; }));
    EXPECT_TRUE(entry->hasNoAnswer());
    ASSERT_TRUE(pumpUntil([&] { return kit.received().size() == 2; }));
    // The hello was the first message and this is the second. 0xB1 is a controller change on
    // channel 2 and 0x78 is controller 120, which MIDI defines as All Sound Off.
    const auto allSoundOff = kit.received()[1];
    EXPECT_EQ(std::vector<uint8_t>(allSoundOff.getRawData(), allSoundOff.getRawData() + 3),
              (std::vector<uint8_t>{0xB1, 0x78, 0x00}));
}

TEST_F(DeviceHandler, NetworkSessionIsNeverConnected)
{
    KitSimulator session(*ports, "Network Session 1", "net-1");
    // The simulator behind this name would open like any kit, so it is the name that has it
    // refused, before its input is touched.
    EXPECT_EQ(connect("Network Session 1", "net-1"), nullptr);
    EXPECT_TRUE(listener.lists.empty());
    EXPECT_FALSE(session.device().isInputOpen());
}

TEST_F(DeviceHandler, SensorReachesAnsweringStateWithItsStatus)
{
    Vx1Simulator sensor(*ports, "VX1 Stick", "vx1-a");
    auto entry = connectSensor(sensor);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->getName().startsWith("VX1 Stick-"));
    // The suffix is a dash and eight characters, so "VX1 Stick-" with its 10 characters grows to
    // 18.
    EXPECT_EQ(entry->getName().length(), juce::String("VX1 Stick-").length() + 8);
    EXPECT_TRUE(entry->isVX1());
    EXPECT_EQ(entry->getSensorId(), "1:a:ff:0:10:2");
    EXPECT_EQ(entry->getHardware(), "3");
    EXPECT_EQ(entry->getFirmware(), "17");
    EXPECT_EQ(entry->getBattery(), 80);
    EXPECT_TRUE(entry->isFoot());
    // The literal is split before the C because a hexadecimal escape takes in every hex digit that
    // follows, and C is one. The two bytes are the degree sign in UTF-8.
    EXPECT_EQ(entry->getTemperature(), juce::String(22.5) + juce::String(juce::CharPointer_UTF8("\xc2\xb0"
                                                                                                "C")));
    // These four requests, in this order, make up the start of a sensor. Later tests count polls
    // from this number.
    EXPECT_EQ(sensor.requests(), (std::vector<uint8_t>{0, 1, 21, 2}));
    ASSERT_GE(listener.lists.size(), 2u); // connected, then answering
}

TEST_F(DeviceHandler, SensorsWithTheSamePortNameStayApart)
{
    Vx1Simulator left(*ports, "VX1 Stick", "vx1-a");
    Vx1Simulator right(*ports, "VX1 Stick", "vx1-b");
    auto a = connectSensor(left);
    auto b = connectSensor(right);
    ASSERT_TRUE(a != nullptr && b != nullptr);
    // The port names are equal, so the difference must come from the suffix.
    EXPECT_NE(a->getName(), b->getName());
}

TEST_F(DeviceHandler, HoverReportsArriveWithTheirEntry)
{
    Vx1Simulator sensor(*ports, "VX1 Stick", "vx1-a");
    auto entry = connectSensor(sensor);
    ASSERT_TRUE(sensor.sendHover(0x5A, 7));
    ASSERT_TRUE(pumpUntil([&] { return !listener.hovers.empty(); }));
    EXPECT_EQ(listener.hovers[0].entry, entry);
    EXPECT_EQ(listener.hovers[0].lowByte, 0x5A);
    EXPECT_EQ(listener.hovers[0].pad, 7);
}

TEST_F(DeviceHandler, SilentSensorIsRemovedAfterFiveSecondsButNotForALateTick)
{
    KitSimulator kit(*ports, "Kit", "kit-1"); // not a sensor: skipped, not a stop
    connect("Kit", "kit-1");
    Vx1Simulator sensor(*ports, "VX1 Stick", "vx1-a");
    auto entry = connectSensor(sensor);

    tick(); // first poll
    // Four requests from the start and one poll make five.
    ASSERT_TRUE(pumpUntil([&] { return sensor.requests().size() == 5; }));
    const auto polls = sensor.requests().size();
    // A single step of 8000 ms is longer than the five seconds of silence allowed, but it shows a
    // late supervision and not a silent sensor, so the entry must stay.
    tick(8000); // the timer was held up for seconds
    EXPECT_TRUE(listed(entry));
    EXPECT_EQ(sensor.requests().size(), polls); // its lateness delays the next poll

    sensor.setSilent(true);
    double silentFor = 0;
    // The limit of 10000 ends the loop if the sensor is never removed. With steps of 251 ms, the
    // checks below allow removal after 20 ticks (5020 ms) up to 30 ticks (7530 ms).
    while (listed(entry) && silentFor < 10000)
    {
        tick();
        silentFor += 251;
    }
    EXPECT_FALSE(listed(entry));
    EXPECT_GT(silentFor, 5000);
    EXPECT_LT(silentFor, 7600);
    // The test still holds the removed entry, so it can be asked about its state.
    EXPECT_FALSE(entry->isListed());
    EXPECT_EQ(listener.lists.back().size(), 1); // the kit remains, reported
}

TEST_F(DeviceHandler, EverySensorIsPolledWhenAPlainDeviceComesFirst)
{
    KitSimulator kit(*ports, "Kit", "kit-1");
    connect("Kit", "kit-1");
    Vx1Simulator a(*ports, "VX1 Stick", "vx1-a");
    Vx1Simulator b(*ports, "VX1 Pedal", "vx1-b");
    connectSensor(a);
    connectSensor(b);
    for (int i = 0; i < 12; ++i)
        tick();
    // The start takes four requests, so a fifth proves that polling got past the kit and reached
    // this sensor; the next line does the same for the other one.
    EXPECT_GT(a.requests().size(), 4u);
    EXPECT_GT(b.requests().size(), 4u);
}

TEST_F(DeviceHandler, RequestsGoOneAtATimeWithAnswersAndTimeouts)
{
    // A kit answers nothing by itself, so the test decides when an answer arrives. The hello and
    // the All Sound Off message make two received messages before the first request.
    KitSimulator kit(*ports, "Kit", "kit-1");
    auto entry = connect("Kit", "kit-1");
    ASSERT_TRUE(pumpUntil([&] { return kit.received().size() == 1; }));
    clock->advance(501);
    ASSERT_TRUE(pumpUntil([&] { return entry->getState() == MidiDeviceEntry::statePlainMidi; }));
    ASSERT_TRUE(pumpUntil([&] { return kit.received().size() == 2; }));

    auto request = [](int type)
    {
        ConfigRequest::Ptr r = new ConfigRequest(type);
        r->padNumber = 3;
        return r;
    };
    entry->addRequest(request(ConfigRequest::padConfigGet)); // answered
    entry->addRequest(request(ConfigRequest::padRemove));    // unconfirmed device: answer ignored
    entry->addRequest(request(ConfigRequest::configCommit));

    // The third message is the first request. The other two must stay queued while it waits for
    // its answer.
    ASSERT_TRUE(pumpUntil([&] { return kit.received().size() == 3; }));
    pump(30);
    EXPECT_EQ(kit.received().size(), 3u);
    vx_comm_msg_t answer;
    // Clears the whole message, so that fields not set below do not go into the frame with random
    // contents.
    std::memset(&answer, 0, sizeof answer);
    answer.id = VX_COMM_MSG_PAD_CONFIG_GET;
    // The pad number equals the one in the request, so this counts as its answer.
    answer.payload.pad_config.pad = 3;
    const auto frame = Vx1Simulator::frame(answer);
    // Given straight to the entry's SysEx handler, past the port and the listener.
    entry->getSysexHandler().handleIncomingSysex(frame.getSysExData(), unsigned(frame.getSysExDataSize()));
    ASSERT_TRUE(pumpUntil([&] { return kit.received().size() == 4; })); // the answer let the next go

    answer.id = VX_COMM_MSG_PAD_REMOVE;
    const auto ignored = Vx1Simulator::frame(answer);
    entry->getSysexHandler().handleIncomingSysex(ignored.getSysExData(),
                                                 unsigned(ignored.getSysExDataSize()));
    // The answer to the second request is not accepted from a device that never confirmed itself,
    // so the third stays queued. Its turn comes when the clock passes 500 ms: not after 499, but
    // after 2 more.
    pump(30);
    EXPECT_EQ(kit.received().size(), 4u);
    clock->advance(499);
    pump(30);
    EXPECT_EQ(kit.received().size(), 4u);
    clock->advance(2);
    ASSERT_TRUE(pumpUntil([&] { return kit.received().size() == 5; })); // after the time-out
    // Ends the wait of the third request, which got no answer, so that the queue is free again.
    clock->advance(501);

    entry->addRequest(request(ConfigRequest::reset)); // expects no answer
    entry->addRequest(request(ConfigRequest::padRemove));
    // The clock does not move here. Both messages can arrive, 5 + 2 = 7, only because the reset
    // does not hold up the request behind it.
    ASSERT_TRUE(pumpUntil([&] { return kit.received().size() == 7; }));
}

TEST_F(DeviceHandler, HoverReportDoesNotEndTheWaitOfARequestInFlight)
{
    Vx1Simulator sensor(*ports, "VX1 Stick", "vx1-a");
    auto entry = connectSensor(sensor);
    sensor.setSilent(true);
    // A silent sensor leaves configLoad in flight for as long as the clock stands still, so a
    // further request could get out only if the hover report ended the wait.
    const auto before = sensor.requests().size();
    entry->addRequest(new ConfigRequest(ConfigRequest::configLoad));
    entry->addRequest(new ConfigRequest(ConfigRequest::configCommit));
    ASSERT_TRUE(pumpUntil([&] { return sensor.requests().size() == before + 1; }));
    sensor.sendHover(1, 2);
    ASSERT_TRUE(pumpUntil([&] { return listener.hovers.size() == 1; }));
    pump(30);
    EXPECT_EQ(sensor.requests().size(), before + 1);
    EXPECT_EQ(entry->getCommandQueue().getCurrentType(), ConfigRequest::configLoad);
}

TEST_F(DeviceHandler, PortThatTakesLongerThanFiveSecondsToOpenIsGivenUp)
{
    KitSimulator kit(*ports, "Kit", "kit-1");
    ports->setOpenHook(
        [this](const juce::String&, bool isInput)
        {
            // Moves the clock while the input is being opened, as a slow port would. The hook
            // still returns true, so the open itself succeeds and the elapsed time alone makes the
            // handler give up.
            if (isInput)
                clock->advance(5001);
            return true;
        });
    EXPECT_EQ(connect("Kit", "kit-1"), nullptr);
    EXPECT_TRUE(listener.lists.empty());
    // The input that did open must have been closed again.
    EXPECT_FALSE(kit.device().isInputOpen());
}

TEST_F(DeviceHandler, VanishedPortIsRemovedAndReported)
{
    KitSimulator kit(*ports, "Kit", "kit-1");
    auto entry = connect("Kit", "kit-1");
    ports->removeDevice("kit-1");
    {
        // The removal is called with the device lock held and compares the entries with the ports
        // still present.
        const juce::ScopedLock sl(handler->getDeviceLock());
        handler->removeVanishedDevices(ports->getInputs());
    }
    EXPECT_FALSE(listed(entry));
    // One list from connecting and one from the removal.
    ASSERT_EQ(listener.lists.size(), 2u);
    EXPECT_TRUE(listener.lists.back().isEmpty());
    const uint8_t payload[] = {30};
    // The entry outlives its connection because the test holds it; sending through it then fails
    // with -1.
    EXPECT_EQ(entry->getSysexHandler().sendSysex(payload, 1), -1);
}

TEST_F(DeviceHandler, IncomingMessagesArriveInOrderWithTheirEntry)
{
    KitSimulator a(*ports, "Kit A", "kit-a");
    KitSimulator b(*ports, "Kit B", "kit-b");
    auto entryA = connect("Kit A", "kit-a");
    auto entryB = connect("Kit B", "kit-b");
    a.hit(38, 100);
    a.hit(42, 90);
    ASSERT_TRUE(pumpUntil([&] { return listener.incoming.size() == 2; }));
    // Sent after both hits of the first kit have arrived, so the order between the two devices is
    // settled.
    b.pedal(64);
    ASSERT_TRUE(pumpUntil([&] { return listener.incoming.size() == 3; }));
    EXPECT_EQ(listener.incoming[0].entry, entryA);
    EXPECT_EQ(listener.incoming[0].message.getNoteNumber(), 38);
    EXPECT_EQ(listener.incoming[1].message.getNoteNumber(), 42);
    EXPECT_EQ(listener.incoming[2].entry, entryB);
    EXPECT_EQ(listener.incoming[2].message.getControllerValue(), 64);

    EXPECT_EQ(handler->getDeviceEntry("Kit B"), entryB);
    EXPECT_EQ(handler->getDeviceEntry("No such kit"), nullptr); // not the first entry
}

TEST_F(DeviceHandler, RemovingAnEntryEndsItsCommandThread)
{
    Vx1Simulator sensor(*ports, "VX1 Stick", "vx1-a");
    auto entry = connectSensor(sensor);
    EXPECT_GT(DeviceCommHandler::runningThreads(), 0);
    handler->disconnectDevice(entry->getName(), "vx1-a");
    EXPECT_FALSE(listed(entry));
    EXPECT_TRUE(listener.lists.back().isEmpty());
    // The thread is not necessarily finished when the disconnect returns, so its end is waited
    // for.
    ASSERT_TRUE(pumpUntil([] { return DeviceCommHandler::runningThreads() == 0; }));
    // The recorded lists and messages hold references too, and would hide whether the handler had
    // let go of the entry.
    listener.lists.clear();
    listener.incoming.clear();
    EXPECT_EQ(entry->getReferenceCount(), 1); // only ours: nothing keeps it alive
}

namespace
{
// A hand-moved clock whose answer waits can be held shut: a command thread
// then stays inside its wait until the test opens the gate.
class GatedClock final : public DeviceClock
{
public:
    // Time stands still, so a request cannot run out by this clock and the thread stays in its
    // wait.
    double nowMs() override { return 1.0e12; }
    void waitStep(juce::WaitableEvent& event, int) override
    {
        // While open, it waits on the event for 2 ms of real time, so an answer still ends the
        // wait early.
        if (!closed.load())
        {
            event.wait(2);
            return;
        }
        waiting = true;
        // Waits without a limit. The event is a manual-reset one and stays signalled after open().
        gate.wait(-1);
        waiting = false;
    }
    void close() { closed = true; }
    void open()
    {
        // Cleared before the signal, so that the woken thread takes the ordinary path at its next
        // wait.
        closed = false;
        gate.signal();
    }

    std::atomic<bool> closed{false}, waiting{false};
    juce::WaitableEvent gate{true};
};
} // namespace

// The command thread holds the last reference when it wakes: the entry is
// still destroyed on the message thread, after its pending firmware timers
// were stopped there.
TEST_F(DeviceHandler, EntryRemovedWhileItsCommandThreadWaitsDiesOnTheMessageThread)
{
    auto gated = std::make_shared<GatedClock>();
    // Set before connecting, so that the new entry uses this clock from its start. The gate stays
    // open until the sensor has answered, since the start needs these waits.
    handler->setClock(gated);
    Vx1Simulator sensor(*ports, "VX1 Stick", "vx1-d");
    auto entry = connectSensor(sensor);
    ASSERT_NE(entry, nullptr);

    sensor.setSilent(true);
    gated->close();
    entry->addRequest(new ConfigRequest(ConfigRequest::statusDynamic));
    // From here on the command thread is known to be inside its wait, holding a reference to the
    // entry.
    ASSERT_TRUE(pumpUntil([&] { return gated->waiting.load(); }));
    // Leaves firmware timers pending on the entry, which its removal has to stop.
    entry->getV2Handler().getFota().startFota(std::make_shared<const std::vector<uint8_t>>(1000, 0x5A), 5, 1);

    std::atomic<bool> destroyed{false};
    std::thread::id destroyedOn;
    MidiDeviceEntry::setDestructionObserver(
        [&](const juce::String& identifier)
        {
            if (identifier != "vx1-d")
                return;
            // The thread id is written before the atomic flag and read after it, so the test sees
            // the finished value.
            destroyedOn = std::this_thread::get_id();
            destroyed = true;
        });
    handler->disconnectDevice(entry->getName(), "vx1-d");
    // The records hold references as well; without clearing them the count below would be higher
    // and the entry would not die.
    listener.lists.clear();
    listener.incoming.clear();
    listener.hovers.clear();
    EXPECT_EQ(entry->getReferenceCount(), 2); // ours and the command thread's
    // Now the command thread has the last reference, and it cannot let go of it until the gate
    // opens.
    entry = nullptr;

    gated->open();
    ASSERT_TRUE(pumpUntil([&] { return destroyed.load(); }));
    // The observer refers to local variables and must be gone before they are.
    MidiDeviceEntry::setDestructionObserver(nullptr);
    EXPECT_EQ(destroyedOn, std::this_thread::get_id());
    pump(100); // timers that were due do not reach the freed entry
}

// A message that arrives for an entry that has gone reaches no other entry,
// even one whose port took the freed port's place.
TEST_F(DeviceHandler, LateMessagesOfARemovedEntryReachNoOther)
{
    KitSimulator a(*ports, "Kit A", "kit-a");
    auto entryA = connect("Kit A", "kit-a");
    ASSERT_NE(entryA, nullptr);
    // Not pumped, so the note can still be on its way when the entry is removed.
    a.hit(38, 100);
    handler->disconnectDevice(entryA->getName(), "kit-a");
    KitSimulator b(*ports, "Kit B", "kit-b");
    auto entryB = connect("Kit B", "kit-b");
    ASSERT_NE(entryB, nullptr);
    // The ids differ even though the second kit is connected after the first has left, so a late
    // message cannot be matched to the new entry.
    EXPECT_NE(entryA->getId(), entryB->getId());
    b.hit(40, 90);
    ASSERT_TRUE(pumpUntil([&] { return !listener.incoming.empty(); }));
    // Gives the note 38 of the first kit time to turn up, should it still be delivered.
    pump(20);
    for (const auto& in : listener.incoming)
    {
        EXPECT_EQ(in.entry, entryB);
        EXPECT_EQ(in.message.getNoteNumber(), 40);
    }
}

class CountingTimer final : public MessageThreadTimer
{
public:
    int ticks = 0;
    std::function<void()> onTick;
    void timerCallback() override
    {
        ++ticks;
        // This comes last because onTick may delete the timer, after which no member may be
        // touched.
        if (onTick)
            onTick();
    }
};

// Pumps the message loop until `done`, for at most five seconds.
bool pumpUntilDone(const std::function<bool()>& done)
{
    for (int i = 0; i < 2500 && !done(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
    return done();
}

TEST(MessageThreadTimerTest, TicksOnTheLoopUntilStoppedAndAStoppedTimerStaysSilent)
{
    CountingTimer repeating;
    repeating.startTimer(5);
    EXPECT_TRUE(repeating.isTimerRunning());
    EXPECT_EQ(repeating.getTimerInterval(), 5);
    ASSERT_TRUE(pumpUntilDone([&] { return repeating.ticks >= 3; }));

    // Stopped from its own tick, and another stopped before its first one:
    // neither ticks again while a third runs a good many periods.
    repeating.onTick = [&] { repeating.stopTimer(); };
    ASSERT_TRUE(pumpUntilDone([&] { return !repeating.isTimerRunning(); }));
    const int stoppedAt = repeating.ticks;
    CountingTimer neverDue;
    neverDue.startTimer(5);
    neverDue.stopTimer();
    CountingTimer witness;
    witness.startTimer(10);
    // Five ticks of 10 ms cover about ten periods of the 5 ms timers, enough for a wrong tick to
    // show.
    ASSERT_TRUE(pumpUntilDone([&] { return witness.ticks >= 5; }));
    EXPECT_EQ(repeating.ticks, stoppedAt);
    EXPECT_EQ(neverDue.ticks, 0);

    // A restart waits its period anew.
    repeating.onTick = nullptr;
    repeating.startTimer(5);
    ASSERT_TRUE(pumpUntilDone([&] { return repeating.ticks > stoppedAt; }));
}

TEST(MessageThreadTimerTest, ADelayedCallRunsOnceAndATimerMayGoInItsOwnTick)
{
    int calls = 0;
    MessageThreadTimer::callAfterDelay(5, [&calls] { ++calls; });
    auto* doomed = new CountingTimer;
    // The pointer is captured by value, and the timer deletes itself from inside its own callback.
    doomed->onTick = [doomed] { delete doomed; };
    doomed->startTimer(5);
    CountingTimer witness;
    witness.startTimer(10);
    // Four ticks of 10 ms leave the 5 ms call time to run again if it were repeated, which would
    // make the count differ from 1.
    ASSERT_TRUE(pumpUntilDone([&] { return calls == 1 && witness.ticks >= 4; }));
    EXPECT_EQ(calls, 1);
}

// Without a sequencer every listing would read the ALSA configuration anew:
// one that cannot be opened is looked for again only after a while.
TEST(AlsaSequencerPortList, AMissingSequencerIsLookedForAgainOnlyAfterTheRetryTime)
{
    int opens = 0;
    juce::uint32 now = 1000;
    AlsaSequencerPorts ports(
        [&opens](snd_seq_t** handle)
        {
            ++opens;
            *handle = nullptr;
            // ALSA functions report failure as a negative error number.
            return -ENOENT;
        },
        [&now] { return now; });
    struct Step
    {
        juce::uint32 advanceMs;
        int opensAfter;
    };
    // The first listing tries at 1000. After 500 and retryMs - 501 more, retryMs - 1 has passed
    // and no new try is made; 1 more reaches the limit and gives the second. The third shows that
    // the time counts from the latest try.
    const Step steps[] = {{0, 1},
                          {0, 1},
                          {500, 1},
                          {AlsaSequencerPorts::retryMs - 501, 1},
                          {1, 2},
                          {0, 2},
                          {AlsaSequencerPorts::retryMs, 3}};
    for (const auto& step : steps)
    {
        now += step.advanceMs;
        EXPECT_FALSE(ports.list(true).has_value());
        // Both directions share one failed try: two listings per step raise the count by one at
        // most.
        EXPECT_FALSE(ports.list(false).has_value());
        EXPECT_EQ(opens, step.opensAfter) << "at " << now;
    }
}

// The system's ports are those of the ALSA sequencer: a port another client
// offers is listed by its name and address, as an input when others may
// read from it and as an output when they may write to it. Without a
// sequencer (the test runner's peers have none) the lists are empty and
// nothing fails.
TEST(JuceMidiPorts, ListsTheSequencersPortsAndNothingWithoutOne)
{
    snd_seq_t* other = nullptr;
    // Decides which half of the test applies, so it passes on machines with and without a
    // sequencer.
    const bool sequencer = snd_seq_open(&other, "default", SND_SEQ_OPEN_DUPLEX, 0) == 0;
    int port = -1;
    if (sequencer)
    {
        snd_seq_set_client_name(other, "Kadenzo test client");
        // The rights are those of other clients: they may read and subscribe for reading but not
        // write, so the port belongs among the inputs alone.
        port = snd_seq_create_simple_port(other, "Kadenzo test port",
                                          SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                          SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
        ASSERT_GE(port, 0);
    }
    JuceMidiPortSystem ports;
    const auto inputs = ports.getInputs();
    const auto outputs = ports.getOutputs();
    if (!sequencer)
    {
        EXPECT_TRUE(inputs.isEmpty());
        EXPECT_TRUE(outputs.isEmpty());
    }
    else
    {
        // Client and port number joined by a dash: client 128 with port 0 would be "128-0".
        const juce::String address = juce::String(snd_seq_client_id(other)) + "-" + juce::String(port);
        const auto listed = [&address](const juce::Array<MidiPortInfo>& list)
        {
            // Counting instead of searching also catches a port that is listed twice.
            return std::count_if(list.begin(), list.end(),
                                 [&address](const MidiPortInfo& info)
                                 { return info.identifier == address && info.name == "Kadenzo test port"; });
        };
        EXPECT_EQ(listed(inputs), 1);
        EXPECT_EQ(listed(outputs), 0); // others cannot write to it
        // Closed after the checks, because the port goes away with its client.
        snd_seq_close(other);
    }
    // An unknown identifier gives null, with or without a sequencer.
    EXPECT_EQ(ports.openInput("no-such-port", nullptr), nullptr);
    EXPECT_EQ(ports.openOutput("no-such-port"), nullptr);
}
} // namespace
