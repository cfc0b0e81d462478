// The handshake, device records, session requests and polls of a VX2 set.
#include "devices/vx_handshake.h"
#include "interface/interface_state.h"
#include "interface/kadenzo_interop_sender.h"
#include "support/event_recorder.h"
#include "vx2_fixture.h"

using namespace kadenzo;
using namespace kadenzo::test;

namespace
{
using Handshake = Vx2Fixture;

// Follows one whole handshake against the default script: hello, reversed constant, request 0x20,
// three records.
TEST_F(Handshake, HelloCarriesTheConstantAndTheAnswerConfirmsTheSet)
{
    connect();

    const auto& k = kVxHandshakeConstant;
    ASSERT_GE(set.sent.size(), 2u);
    EXPECT_EQ(set.sent[0].bytes, (Bytes{0x00, k[0], k[1], k[2], k[3], 0x00}));
    EXPECT_EQ(set.sent[1].bytes, Bytes{0x20});
    EXPECT_TRUE(handler->isConfirmed());
    EXPECT_EQ(handler->getState(), V2Handler::idle);
    // The whole list is compared, so an extra event or "info" ahead of "handshake" fails the test.
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"handshake", "info"}));
    ASSERT_EQ(listener.recordCount, 3);
    EXPECT_EQ(listener.records[0].role, 6);
    // The id has its top bit set; read as a signed 32-bit value it would come out negative and not
    // match.
    EXPECT_EQ(listener.records[0].deviceId, 0xA0000001LL);
    EXPECT_EQ(listener.records[0].softDeviceVersion, 0x0700);
    // The battery byte is 0x80 | 90: the low seven bits are the level and the top bit is the
    // charging flag.
    EXPECT_EQ(listener.records[1].battery, 90);
    EXPECT_TRUE(listener.records[1].charging);
    EXPECT_EQ(listener.records[2].battery, 55);
    EXPECT_FALSE(listener.records[2].charging);
}

// The set must return the constant reversed. An echo in sent order ends the handshake: the handler
// goes idle, asks for no device information and tells the listener nothing.
TEST_F(Handshake, ConstantInSentOrderLeavesTheSetUnconfirmedAndIdle)
{
    set.answerHelloReversed = false;
    connect();

    EXPECT_FALSE(handler->isConfirmed());
    EXPECT_EQ(handler->getState(), V2Handler::idle);
    EXPECT_TRUE(set.sentWithId(0x20).empty());
    EXPECT_TRUE(listener.calls.empty());
}

TEST_F(Handshake, ShortHelloAnswerIsRefused)
{
    handler->sendHello();
    set.answerDeviceInformation = false;
    // Comes ahead of any scripted reply, since replies wait on the scheduler and it is not moved
    // here. Two of the four constant bytes are right, which is not enough.
    set.inject({0x00, kVxHandshakeConstant[3], kVxHandshakeConstant[2]});
    EXPECT_EQ(handler->getState(), V2Handler::idle);
    EXPECT_FALSE(handler->isConfirmed());
}

// A bare 0x20 is a valid message with no records. It is reported as information again, with count
// 0, but the handshake is not announced a second time.
TEST_F(Handshake, DeviceInformationConfirmsOncePerHello)
{
    connect();
    set.inject(Bytes{0x20});
    EXPECT_EQ(listener.count("handshake"), 1);
    EXPECT_EQ(listener.count("info"), 2);
    EXPECT_EQ(listener.recordCount, 0);
}

// One device information message and what must come out of it. `roles` and `batteries` need at
// least `count` entries, because the test indexes them up to there; `name` becomes part of the
// test name.
struct RecordCase
{
    const char* name;
    std::vector<Bytes> records;
    int count;
    std::vector<int> roles;
    std::vector<int> batteries; // -1: not reported by this message
};

class DeviceRecords : public Vx2Fixture, public ::testing::WithParamInterface<RecordCase>
{
};

TEST_P(DeviceRecords, AreReadAsTheLengthsSay)
{
    const auto& c = GetParam();
    // The script's own records would arrive during `settle`, so they are switched off and the
    // message is built by hand. The hello answer still comes, which leaves the handler waiting for
    // the records.
    set.answerDeviceInformation = false;
    handler->sendHello();
    scheduler.settle();
    Bytes message{0x20};
    for (const auto& r : c.records)
        message.insert(message.end(), r.begin(), r.end());
    set.inject(message);

    // Must be an ASSERT: with a wrong count the loop below would index past the recorded records.
    ASSERT_EQ(listener.recordCount, c.count);
    for (int i = 0; i < c.count; ++i)
    {
        EXPECT_EQ(listener.records[(size_t)i].role, c.roles[(size_t)i]) << i;
        // Slots count the records kept, so a skipped role 0 record leaves no gap.
        EXPECT_EQ(listener.records[(size_t)i].deviceSlot, i);
        if (c.batteries[(size_t)i] >= 0)
        {
            EXPECT_EQ(listener.records[(size_t)i].battery, c.batteries[(size_t)i]) << i;
        }
    }
}

const Bytes relay = ScriptedVx2Set::relayRecord(1, 2, 3, 4);
// Records carry no length of their own. Both sticks have a battery byte in a message of 17 + 14 +
// 14 bytes and neither has one in 17 + 13 + 13. The relay has no battery byte in either form and
// reports 0. A role 0 record takes up its bytes but yields nothing, so the stick after it gets
// slot 2. In the cut case 7 bytes of a 13-byte record remain and two records are reported. Of six
// relays the sixth is left out.
INSTANTIATE_TEST_SUITE_P(Vx2, DeviceRecords,
                         ::testing::Values(RecordCase{"RelayAndTwoSensorsWithBattery",
                                                      {relay, ScriptedVx2Set::sensorRecord(1, 5, 6, 7, 40),
                                                       ScriptedVx2Set::sensorRecord(2, 8, 9, 10, 41)},
                                                      3,
                                                      {6, 1, 2},
                                                      {0, 40, 41}},
                                           RecordCase{"RelayAndTwoSensorsWithoutBattery",
                                                      {relay, ScriptedVx2Set::sensorRecord(1, 5, 6, 7),
                                                       ScriptedVx2Set::sensorRecord(2, 8, 9, 10)},
                                                      3,
                                                      {6, 1, 2},
                                                      {0, -1, -1}},
                                           RecordCase{"RoleZeroUsesNoIndex",
                                                      {relay, ScriptedVx2Set::sensorRecord(1, 5, 6, 7, 40),
                                                       ScriptedVx2Set::sensorRecord(0, 0, 0, 0, 0),
                                                       ScriptedVx2Set::sensorRecord(2, 8, 9, 10, 42)},
                                                      3,
                                                      {6, 1, 2},
                                                      {0, 40, 42}},
                                           RecordCase{"CutRecordIsDropped",
                                                      {relay, ScriptedVx2Set::sensorRecord(1, 5, 6, 7),
                                                       Bytes{2, 0, 0, 0, 1, 0, 0}},
                                                      2,
                                                      {6, 1},
                                                      {0, -1}},
                                           RecordCase{"AtMostFiveRecords",
                                                      {relay, relay, relay, relay, relay, relay},
                                                      5,
                                                      {6, 6, 6, 6, 6},
                                                      {0, 0, 0, 0, 0}}),
                         [](const auto& info) { return info.param.name; });

using SessionRequest = Vx2Fixture;

// A request is cut into chunks of 128 bytes, each behind 0x21, its index and the number of chunks:
// 200 bytes make 128 + 72. The script's answers are off so that each mask can be given by hand.
TEST_F(SessionRequest, TwoHundredBytesGoAsTwoChunksAndCompleteOnTheFullMask)
{
    connect();
    set.answerSession = false;
    Bytes request(200);
    for (size_t i = 0; i < request.size(); ++i)
        request[i] = (uint8_t)i;
    ASSERT_TRUE(handler->startSessionRequest(std::make_shared<const Bytes>(request)));

    // Only the first chunk has gone out; the next one waits for an acknowledgement.
    auto chunks = set.sentWithId(0x21);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].bytes.size(), 3u + 128u);
    EXPECT_EQ(chunks[0].bytes[1], 0);
    EXPECT_EQ(chunks[0].bytes[2], 2);

    // Bit 0 confirms chunk 0, which releases chunk 1 at once, without moving the scheduler.
    set.inject({0x21, 0x01});
    chunks = set.sentWithId(0x21);
    ASSERT_EQ(chunks.size(), 2u);
    // The extra parentheses keep the lambda a single macro argument, since the preprocessor would
    // split it at the commas inside the braces.
    EXPECT_EQ(chunks[1].bytes, (
                                   [&]
                                   {
                                       Bytes b{0x21, 1, 2};
                                       b.insert(b.end(), request.begin() + 128, request.end());
                                       return b;
                                   }()));
    EXPECT_EQ(handler->getState(), V2Handler::sessionRequest);

    // Bits 0 and 1 cover both chunks, so the request is complete and nothing more is sent.
    set.inject({0x21, 0x03});
    EXPECT_EQ(handler->getState(), V2Handler::idle);
    EXPECT_EQ(set.sentWithId(0x21).size(), 2u);
}

// The limit is three chunks, 3 * 128 = 384 bytes: 385 is refused before anything is sent, 384 is
// taken.
TEST_F(SessionRequest, BusyOrOversizedRequestsSendNothing)
{
    connect();
    set.answerSession = false;
    EXPECT_FALSE(handler->startSessionRequest(std::make_shared<const Bytes>(385)));
    EXPECT_TRUE(set.sentWithId(0x21).empty());

    ASSERT_TRUE(handler->startSessionRequest(std::make_shared<const Bytes>(384)));
    // Ten bytes would fit, but the first request is still waiting for its acknowledgement. The
    // count below stays at the one chunk of that request.
    EXPECT_FALSE(handler->startSessionRequest(std::make_shared<const Bytes>(10)));
    EXPECT_EQ(set.sentWithId(0x21).size(), 1u);
    EXPECT_EQ(set.sentWithId(0x21)[0].bytes[2], 3);
}

// 300 bytes make chunks of 128, 128 and 44. The scripted masks 0x01, 0x03 and 0x07 each arrive
// after 0 ms, so one `settle` carries the request through to idle.
TEST_F(SessionRequest, ScriptedSetTakesAllThreeChunks)
{
    connect();
    ASSERT_TRUE(handler->startSessionRequest(std::make_shared<const Bytes>(300)));
    scheduler.settle();
    EXPECT_EQ(set.sentWithId(0x21).size(), 3u);
    EXPECT_EQ(handler->getState(), V2Handler::idle);
}

TEST_F(SessionRequest, ShortAcknowledgementAndPollAreNotRead)
{
    connect();
    set.answerSession = false;
    ASSERT_TRUE(handler->startSessionRequest(std::make_shared<const Bytes>(200)));
    // An acknowledgement without its mask byte must not release the second chunk.
    set.inject({0x21});
    // Two value bytes instead of four. Were they read all the same, they would give 1, hence the
    // check for "poll 1".
    set.inject({0x24, 0x00, 0x01});
    EXPECT_EQ(set.sentWithId(0x21).size(), 1u);
    EXPECT_EQ(listener.count("poll 1"), 0);

    // Four value bytes, most significant first: 0x00000102 is 258.
    set.inject({0x24, 0x00, 0x00, 0x01, 0x02});
    EXPECT_EQ(listener.count("poll 258"), 1);
}

// 40 bytes hold two units of 16 and a rest of 8, which is dropped. Byte 31 having the value 31
// shows that the leading 0x22 is not handed on as data.
TEST_F(SessionRequest, SessionRecordsAreWholeSixteenByteUnits)
{
    connect();
    Bytes records{0x22};
    for (int i = 0; i < 40; ++i)
        records.push_back((uint8_t)i);
    set.inject(records);
    ASSERT_EQ(listener.session.size(), 32u);
    EXPECT_EQ(listener.session[31], 31);
}

// Without a `settle` the handler is still waiting after its hello, so the refresh is refused. An
// empty 0x20 message ends the wait and the refresh goes out under its own id 0x23; the count of 1
// shows that the refused call sent nothing.
TEST_F(Handshake, RefreshGoesOnlyToAnIdleHandler)
{
    set.answerDeviceInformation = false;
    handler->sendHello();
    EXPECT_FALSE(handler->requestDeviceInformationRefresh());
    set.inject(Bytes{0x20});
    EXPECT_TRUE(handler->requestDeviceInformationRefresh());
    EXPECT_EQ(set.sentWithId(0x23).size(), 1u);
}

// The whole road to the app module: the scripted set's records arrive as the
// events with their values and kinds.
class HandshakeEvents : public Vx2Fixture
{
protected:
    // Puts the real sender in place of the recording listener and points its posting function at
    // the recorder. The recorder is shared by all tests of the process, so events of earlier tests
    // are cleared first.
    void SetUp() override
    {
        Vx2Fixture::SetUp();
        EventRecorder::instance().clear();
        const auto* api = EventRecorder::instance().api();
        interfaceState().postEntry = reinterpret_cast<Lumo_PostCObject_Type>(api->functions[1].function);
        interfaceState().port = 42;
        handler->removeListener(&listener);
        handler->addListener(&sender);
    }
    // The interface state outlives the fixture, so the port set above must not stay for later
    // tests.
    void TearDown() override { interfaceState().port = -1; }

    KadenzoInteropSender sender;
};

TEST_F(HandshakeEvents, RecordsArePostedOneEventEach)
{
    connect();
    const auto& recorder = EventRecorder::instance();
    EXPECT_EQ(recorder.eventsNamed("onHandshakeDone").size(), 1u);
    const auto info = recorder.eventsNamed("onDeviceInformation");
    ASSERT_EQ(info.size(), 3u);

    const auto& stick = info[1].values;
    ASSERT_EQ(stick.size(), 10u);
    EXPECT_EQ(stick[0].type, Lumo_CObject_kInt32);
    EXPECT_EQ(stick[1].type, Lumo_CObject_kInt64);
    // The id needs 64 bits because 0xB0000002 does not fit a signed 32-bit value. Entry 4 is the
    // last version field of a relay record, which a stick does not have, hence 0 here and 0x0700
    // for the relay below. Entry 6 is the battery level without its charging bit.
    const std::vector<int64_t> expected{1, 0xB0000002LL, 0x020000, 0x0102, 0, 1, 90, 3, 1, 1};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(stick[i].asInt, expected[i]) << i;
    EXPECT_EQ(info[0].values[4].asInt, 0x0700);
}
} // namespace
