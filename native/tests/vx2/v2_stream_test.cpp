// The subscription chain of a VX2 set and the decoding of its streams.
#include "vx2_fixture.h"

#include <cmath>

using namespace kadenzo;
using namespace kadenzo::test;

namespace
{
constexpr double pi = 3.14159265358979323846;

// Maps each component from -1..1 to 0..65535 and writes the low byte first: 1 becomes FF FF, and 0
// becomes 32767.5, rounded to 32768, so 00 80. Values outside that range would wrap in the 16-bit
// cast.
Bytes quaternion(double c0, double c1, double c2, double c3)
{
    Bytes bytes;
    for (double c : {c0, c1, c2, c3})
    {
        const auto raw = (uint16_t)std::lround((c + 1.0) * 65535.0 / 2.0);
        bytes.push_back((uint8_t)(raw & 0xFF));
        bytes.push_back((uint8_t)(raw >> 8));
    }
    return bytes;
}

// Same byte order as `quaternion`, but with the 16-bit values given directly, for inputs that are
// no unit quaternion or need exact codes.
Bytes raw(std::initializer_list<uint16_t> values)
{
    Bytes bytes;
    for (auto v : values)
    {
        bytes.push_back((uint8_t)(v & 0xFF));
        bytes.push_back((uint8_t)(v >> 8));
    }
    return bytes;
}

Bytes join(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

using SubscriptionChain = Vx2Fixture;

// The chain is '5', '3', '7', '1'. The first goes out 500 ms after the start, the others 100 ms
// after the acknowledgement before them; the script acknowledges with no delay, so the requests
// are 100 ms apart.
TEST_F(SubscriptionChain, FourRequestsAtFiveHundredThenAHundredAfterEachAcknowledgement)
{
    const double created = scheduler.nowMs();
    connect();
    // Well past the last request at 800 ms, so a repeated or fifth request would spoil the count
    // of four.
    scheduler.advance(2000);

    std::vector<ScriptedVx2Set::Sent> requests;
    for (const auto& s : set.sent)
        if (s.bytes[0] == '5' || s.bytes[0] == '3' || s.bytes[0] == '7' || s.bytes[0] == '1')
            requests.push_back(s);
    ASSERT_EQ(requests.size(), 4u);
    const std::vector<std::pair<double, Bytes>> expected{
        {500, {'5', 1, 0, 0x00, 0x00, 0x48, 0x00}},
        {600, {'3', 2, 1, 0x00, 0x00, 0x18, 0x02, 2, 0x00, 0x00, 0x18, 0x02}},
        {700, {'7', 1, 0, 0x00, 0x01, 0x96, 0x0C}},
        {800, {'1', 2, 1, 0x00, 0x00, 0x00, 0x03, 2, 0x00, 0x00, 0x00, 0x03}},
    };
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_DOUBLE_EQ(requests[i].at - created, expected[i].first) << i;
        EXPECT_EQ(requests[i].bytes, expected[i].second) << i;
    }
}

// At 500 ms the set is not yet confirmed and nothing is sent. The confirmation at 700 ms sends '5'
// right away, with no new wait of 500 ms, and the rest of the chain follows from there.
TEST_F(SubscriptionChain, SetConfirmedAfterFiveHundredMillisecondsStartsAtItsConfirmation)
{
    set.answerDeviceInformation = false;
    const double created = scheduler.nowMs();
    handler->sendHello();
    scheduler.advance(700);
    EXPECT_TRUE(set.sentWithId('5').empty());

    set.inject(Bytes{0x20});
    ASSERT_EQ(set.sentWithId('5').size(), 1u);
    EXPECT_DOUBLE_EQ(set.sentWithId('5')[0].at - created, 700);
    scheduler.advance(1000);
    EXPECT_EQ(set.sentWithId('1').size(), 1u);
}

TEST_F(SubscriptionChain, UnconfirmedSetGetsNoSubscription)
{
    set.answerHelloReversed = false;
    connect();
    scheduler.advance(3000);
    EXPECT_TRUE(set.sentWithId('5').empty());
}

// The full chain has already sent '1' once. Another acknowledgement of '7' triggers the step after
// it again, 100 ms later, so '1' is sent twice.
TEST_F(SubscriptionChain, RepeatedAcknowledgementRepeatsItsStep)
{
    connect();
    scheduler.advance(2000);
    set.inject(ScriptedVx2Set::acknowledgement('7', {{1, {0}}}));
    scheduler.advance(100);
    EXPECT_EQ(set.sentWithId('1').size(), 2u);
}

// Streams decoded against acknowledged tables, injected directly.
class StreamDecoding : public Vx2Fixture
{
protected:
    // With the scripted acknowledgements off, the decoder's tables hold only what a test gives
    // through `acknowledge`.
    void SetUp() override
    {
        Vx2Fixture::SetUp();
        set.answerSubscriptions = false;
        connect();
    }
    void acknowledge(uint8_t type, const std::vector<std::pair<uint8_t, std::vector<uint8_t>>>& sensors)
    {
        set.inject(ScriptedVx2Set::acknowledgement(type, sensors));
    }
};

TEST_F(StreamDecoding, OrientationChannelAloneGivesOneRotationAndNoMove)
{
    // An acknowledgement of '1' lists what the '2' messages will carry for each sensor. Kind 1 is
    // the quaternion of 8 bytes, kind 2 the acceleration of 3 bytes.
    acknowledge('1', {{1, {1}}});
    set.inject(join({'2', 0}, quaternion(1, 0, 0, 0)));
    EXPECT_EQ(listener.calls.back(), "rotate");
    EXPECT_EQ(listener.count("rotate"), 1);
    EXPECT_EQ(listener.count("move"), 0);
}

TEST_F(StreamDecoding, QuaternionVectorsGiveHeadingAndPitch)
{
    acknowledge('1', {{1, {1}}});
    struct Case
    {
        Bytes bytes;
        double heading;
        double pitch;
    } cases[] = {
        {raw({65535, 32768, 32768, 32768}), 0.0, 0.0},
        // A turn of one radian about the vertical axis.
        {quaternion(std::cos(0.5), 0, 0, std::sin(0.5)), 1.0, 0.0},
        // Gimbal zone: t = -2; the heading stays the last one.
        {raw({65535, 0, 65535, 0}), 1.0, -pi / 2},
        {quaternion(std::cos(pi / 8), std::sin(pi / 8), 0, 0), 0.0,
         std::asin(2 * std::cos(pi / 8) * std::sin(pi / 8))},
    };
    // The cases share one decoder and their order matters: the third expects heading 1.0 only
    // because the second has left it there. The last has 2 * cos(pi/8) * sin(pi/8) = sin(pi/4), a
    // pitch of pi/4.
    for (const auto& c : cases)
    {
        set.inject(join({'2', 0}, c.bytes));
        ASSERT_FALSE(listener.rotations.empty());
        // The tolerance covers the 16-bit coding, whose step is 2 / 65535, about 0.00003 for a
        // component.
        EXPECT_NEAR(listener.rotations.back().heading, c.heading, 1e-3);
        EXPECT_NEAR(listener.rotations.back().pitch, c.pitch, 1e-3);
        EXPECT_EQ(listener.rotations.back().sensor, 1);
    }
}

// The same byte 0xFF is -1 in the first place and 255 in the third, giving -10 and 2550; 0x01
// gives 10.
TEST_F(StreamDecoding, AccelerationBytesAreSignedSignedUnsignedTimesTen)
{
    acknowledge('1', {{2, {2}}});
    set.inject({'2', 0, 0xFF, 0x01, 0xFF});
    ASSERT_EQ(listener.moves.size(), 1u);
    EXPECT_EQ(listener.moves[0], (std::vector<int>{2, -10, 10, 2550}));
}

// Sensor 1 has its full 8 + 3 bytes, so it gives a rotation and a move. Sensor 2 has five of its
// eight quaternion bytes and gives nothing, without spoiling what came before it.
TEST_F(StreamDecoding, TruncatedOrientationDecodesOnlyWhatIsThere)
{
    acknowledge('1', {{1, {1, 2}}, {2, {1, 2}}});
    const Bytes sensor1 = join(quaternion(1, 0, 0, 0), {1, 2, 3});
    set.inject(join(join({'2', 0}, sensor1), {0x00, 0x80, 0x00, 0x80, 0x00}));
    EXPECT_EQ(listener.count("rotate"), 1);
    EXPECT_EQ(listener.count("move"), 1);

    // Two bytes are too few even for the first sensor, so the count stays at 1.
    set.inject({'2', 0, 0x00, 0x80});
    EXPECT_EQ(listener.count("rotate"), 1);
}

TEST_F(StreamDecoding, OrientationWithNonZeroSecondByteOrUnlistedSensorIsIgnored)
{
    acknowledge('1', {{1, {1}}});
    // The table is in place and the quaternion is whole, so only the second byte 1 keeps this
    // message from being decoded.
    set.inject(join({'2', 1}, quaternion(1, 0, 0, 0)));
    EXPECT_EQ(listener.count("rotate"), 0);
}

// Acknowledgement '3' says what follows the sensor id in a '4' message. For sensor 1, kind 1 takes
// FF 02 C8, read as -1, 2 and 200 and multiplied by ten, then kinds 11 and 12 take one byte each,
// 7 and 9. Sensor 3 has kind 11 alone, so its other values are 0. The third hit ends inside kind 1
// and is not reported.
TEST_F(StreamDecoding, HitsAndButtonsFollowTheirTables)
{
    acknowledge('3', {{1, {1, 11, 12}}, {3, {11}}});
    set.inject({'4', 1, 0xFF, 0x02, 0xC8, 7, 9});
    set.inject({'4', 3, 5});
    set.inject({'4', 1, 0xFF, 0x02});
    // Buttons need no table: sensor 2 is not listed above. The shorter message lacks the pressed
    // byte and is ignored.
    set.inject({'6', 2, 1, 1});
    set.inject({'6', 2, 1});

    ASSERT_EQ(listener.hits.size(), 2u);
    EXPECT_EQ(listener.hits[0], (std::vector<int>{-10, 20, 2000, 7, 1, 9}));
    EXPECT_EQ(listener.hits[1], (std::vector<int>{0, 0, 0, 5, 3, 0}));
    ASSERT_EQ(listener.buttons.size(), 1u);
    EXPECT_EQ(listener.buttons[0], (std::vector<int>{2, 1, 1}));
}

TEST_F(StreamDecoding, AcknowledgementsThatDoNotFitAreRefused)
{
    acknowledge('1', {{1, {1}}});
    // A sensor id of 7, a list of eleven sensors, three kinds announced with bytes for one, and
    // two sensors announced with one present.
    const std::vector<Bytes> refused{
        ScriptedVx2Set::acknowledgement('1', {{7, {1, 2}}}),
        ScriptedVx2Set::acknowledgement('1', {{1, {1}},
                                              {2, {1}},
                                              {3, {1}},
                                              {4, {1}},
                                              {5, {1}},
                                              {6, {1}},
                                              {1, {1}},
                                              {2, {1}},
                                              {3, {1}},
                                              {4, {1}},
                                              {5, {1}}}),
        {'1', 1, 1, 3, 2, 0, 0},
        {'1', 2, 1, 1, 2, 0, 0},
    };
    for (const auto& ack : refused)
    {
        set.inject(ack);
        // Sent after each refusal to show that the first table still holds: one rotation per round
        // and no move, though the first refused table lists kind 2 as well.
        set.inject(join({'2', 0}, quaternion(1, 0, 0, 0)));
    }
    EXPECT_EQ(listener.count("rotate"), (int)refused.size());
    EXPECT_EQ(listener.count("move"), 0);

    scheduler.advance(500);
    // Request '3' follows an acknowledgement of '5', and none was given here.
    EXPECT_TRUE(set.sentWithId('3').empty());
}

// Two handlers share one scheduler but must not share tables or headings. No hello is sent, so
// this also shows that streams are decoded before a set is confirmed.
TEST(StreamDecodingPerSet, EachSetDecodesAgainstItsOwnTables)
{
    ManualScheduler scheduler;
    ScriptedVx2Set setA{scheduler}, setB{scheduler};
    V2Handler a(nullptr, setA, scheduler), b(nullptr, setB, scheduler);
    RecordingV2Listener listenerA, listenerB;
    a.addListener(&listenerA);
    b.addListener(&listenerB);
    setA.attach(a);
    setB.attach(b);

    setA.inject(ScriptedVx2Set::acknowledgement('1', {{1, {1}}}));
    setB.inject(ScriptedVx2Set::acknowledgement('1', {{1, {2}}}));
    setA.inject(join({'2', 0}, quaternion(std::cos(0.5), 0, 0, std::sin(0.5))));
    setB.inject({'2', 0, 1, 2, 3});
    // Set B lists kind 2 only, so the first three of these eight bytes are read as a second move
    // and no rotation comes out. Its last heading therefore stays 0.0.
    setB.inject(join({'2', 0}, quaternion(1, 0, 0, 0)));

    ASSERT_EQ(listenerA.rotations.size(), 1u);
    EXPECT_TRUE(listenerA.moves.empty());
    EXPECT_TRUE(listenerB.rotations.empty());
    ASSERT_EQ(listenerB.moves.size(), 2u);
    EXPECT_NEAR(a.getFota().getDecoder().lastHeading(1), 1.0, 1e-3);
    EXPECT_EQ(b.getFota().getDecoder().lastHeading(1), 0.0);
}
} // namespace

namespace
{
// Installs itself as JUCE's process-wide logger for its lifetime and clears that pointer at the
// end, so it should live no longer than the test that needs it.
class CapturingLogger : public juce::Logger
{
public:
    CapturingLogger() { juce::Logger::setCurrentLogger(this); }
    ~CapturingLogger() override { juce::Logger::setCurrentLogger(nullptr); }
    void logMessage(const juce::String& message) override { lines.push_back(message.toStdString()); }
    std::vector<std::string> lines;
};
} // namespace

// Control and escape bytes from a set never reach a terminal or a log raw.
using DeviceText = Vx2Fixture;

// The leading '%' marks the message as text and is not printed. Bytes outside printable ASCII
// become \x and two hex digits, and a backslash is doubled so that it cannot be taken for the
// start of an escape; '~' passes as it is. The zero byte in the middle shows that the length, not
// a terminator, ends the text.
TEST_F(DeviceText, MessagesAreLoggedEscaped)
{
    CapturingLogger logger;
    const Bytes message{'%', 'o', 'k', ' ', 0x1B, '[', '2', 'J', '\r', '\n', 0x00, 0xFF, '\\', '~'};
    handler->getFota().getDecoder().decode(message.data(), message.size());
    const std::vector<std::string> expected{"device text: ok \\x1b[2J\\x0d\\x0a\\x00\\xff\\\\~"};
    EXPECT_EQ(logger.lines, expected);
}
