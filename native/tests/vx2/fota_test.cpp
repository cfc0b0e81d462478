// Firmware transfer to a VX2 set: header, bursts, acknowledgements, watchdog,
// the set's own stage reports.
#include "devices/firmware_image_type.h"
#include "interface/export_copies.h"
#include "vx2_fixture.h"

#include <set>

using namespace kadenzo;
using namespace kadenzo::test;

namespace
{
TEST(FirmwareImageType, KindsThreeToSevenKeepTheirNumberOthersBecomeOne)
{
    struct Case
    {
        int kind;
        int imageType;
        bool halved;
    } cases[] = {{3, 3, true},  {4, 4, true},  {5, 5, false}, {6, 6, false}, {7, 7, false},
                 {2, 1, false}, {0, 1, false}, {8, 1, false}, {-1, 1, false}};
    for (const auto& c : cases)
    {
        const auto type = FirmwareImageType::forKind(c.kind);
        EXPECT_EQ(type.imageType, c.imageType) << c.kind;
        EXPECT_EQ(type.halvedProgress, c.halved) << c.kind;
    }
}

// Checks against the algorithm's known check value. The header test computes its expected checksum
// with this same function, so it could not notice an error here.
TEST(BlobTransferCrc, IsCcittFalse)
{
    const std::string check = "123456789";
    EXPECT_EQ(BlobTransfer::crc16(reinterpret_cast<const uint8_t*>(check.data()), check.size()), 0x29B1);
}

class Firmware : public Vx2Fixture
{
protected:
    void SetUp() override
    {
        Vx2Fixture::SetUp();
        // Must be set before connect(). The calls made while connecting are cleared afterwards, so
        // that tests can compare the listener's whole list with what the transfer alone reports.
        set.answerSubscriptions = false;
        connect();
        listener.calls.clear();
    }

    // The bytes run 3, 10, 17 and so on modulo 256, repeating only after 256 bytes, so
    // neighbouring packets carry different data.
    static SharedBytes image(size_t size)
    {
        auto bytes = std::make_shared<Bytes>(size);
        for (size_t i = 0; i < size; ++i)
            (*bytes)[i] = (uint8_t)(i * 7 + 3);
        return bytes;
    }

    void start(SharedBytes bytes, int kind, int version = 0x01020304)
    {
        handler->getFota().startFota(std::move(bytes), kind, version);
    }

    // Sequence numbers of the packets sent, in order.
    std::vector<uint32_t> packetSequences() const
    {
        std::vector<uint32_t> sequences;
        // The sequence number is three bytes, highest first: 0, 1, 14 is packet 270. Byte 2 before
        // it is the burst index.
        for (const auto& p : set.firmwareSent(0x20))
            sequences.push_back((uint32_t)p.bytes[3] << 16 | (uint32_t)p.bytes[4] << 8 | p.bytes[5]);
        return sequences;
    }

    // Packets per burst (a burst ends with burst index 0).
    std::vector<int> burstSizes() const
    {
        // The last element counts the burst still open. Burst index 0 closes it and opens a new
        // one at zero, so the final pop drops that empty counter; a burst that never reached index
        // 0 would be dropped with it.
        std::vector<int> sizes{0};
        for (const auto& p : set.firmwareSent(0x20))
        {
            ++sizes.back();
            if (p.bytes[2] == 0)
                sizes.push_back(0);
        }
        sizes.pop_back();
        return sizes;
    }

    const BlobTransfer& transfer() { return handler->getFota().getTransfer(); }
};

TEST_F(Firmware, ImageOfOnePacketIsSentAfterTheHeaderAndSucceeds)
{
    auto bytes = image(37);
    start(bytes, 5);
    scheduler.advance(5000);

    const auto headers = set.firmwareSent(0x10);
    ASSERT_EQ(headers.size(), 1u);
    // The checksum leaves out the image's first eight bytes, so it covers 29 of the 37. The size
    // in the header and the packet itself still take in the whole image.
    const uint16_t crc = BlobTransfer::crc16(bytes->data() + 8, 29);
    EXPECT_EQ(headers[0].bytes,
              (Bytes{0xF4, 0x10, 5, (uint8_t)(crc >> 8), (uint8_t)crc, 0, 0, 0, 0, 0, 0, 0, 37, 1, 2, 3, 4}));

    const auto packets = set.firmwareSent(0x20);
    ASSERT_EQ(packets.size(), 1u);
    Bytes expected{0xF4, 0x20, 0, 0, 0, 0};
    expected.insert(expected.end(), bytes->begin(), bytes->end());
    EXPECT_EQ(packets[0].bytes, expected);

    // The order matters: the transfer has ended before its result is reported.
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"started", "progress", "ended", "result"}));
    EXPECT_EQ(listener.progress, std::vector<int>{100});
    EXPECT_EQ(listener.results, std::vector<int>{0});
    EXPECT_EQ(scheduler.runningTimers(), 0);
    EXPECT_FALSE(transfer().isActive());
}

// Kind 3 has halved progress, so a completed transfer stands at 50 rather than 100. Success brings
// no result yet; the set's own stage reports carry progress on from there.
TEST_F(Firmware, SensorImageEndsAtHalfWithoutResult)
{
    start(image(37), 3);
    scheduler.advance(5000);
    EXPECT_EQ(set.firmwareSent(0x10)[0].bytes[2], 3);
    EXPECT_EQ(listener.progress, std::vector<int>{50});
    EXPECT_TRUE(listener.results.empty());
    EXPECT_EQ(listener.count("ended"), 1);
}

TEST_F(Firmware, StageReportsOfTheSet)
{
    // Stage 1 maps 0 to 100 onto 50 to 65, the later stages onto 65 to 100. Fractions are cut off:
    // 50 gives 57 in stage 1 and 82 in stage 3. From 128 on the value is a result code plus 128,
    // so 131 reports 3, but a 0 in stage 1 is not reported because stage 2 is still to come.
    struct Case
    {
        uint8_t stage;
        uint8_t value;
        const char* call; // nullptr: nothing reported
        int reported;
    } cases[] = {
        {1, 0, "progress", 50}, {1, 100, "progress", 65},  {1, 50, "progress", 57},
        {2, 0, "progress", 65}, {2, 100, "progress", 100}, {3, 50, "progress", 82},
        {1, 128, nullptr, 0},   {2, 128, "result", 0},     {1, 131, "result", 3},
    };
    for (const auto& c : cases)
    {
        listener.calls.clear();
        listener.progress.clear();
        listener.results.clear();
        set.inject({0xF5, 0x40, c.stage, c.value});
        if (c.call == nullptr)
        {
            EXPECT_TRUE(listener.calls.empty()) << (int)c.stage << "/" << (int)c.value;
            continue;
        }
        ASSERT_EQ(listener.calls, std::vector<std::string>{c.call}) << (int)c.stage << "/" << (int)c.value;
        EXPECT_EQ(std::string(c.call) == "progress" ? listener.progress[0] : listener.results[0], c.reported);
    }
}

// At 37 bytes a packet, 10000 bytes need 271 packets: four bursts of 63 make 252, and 19 remain.
// The last packet carries 10 bytes behind its 6-byte head.
TEST_F(Firmware, TenThousandBytesGoInBurstsOfSixtyThree)
{
    start(image(10000), 5);
    scheduler.advance(30000);

    EXPECT_EQ(burstSizes(), (std::vector<int>{63, 63, 63, 63, 19}));
    const auto sequences = packetSequences();
    ASSERT_EQ(sequences.size(), 271u);
    for (uint32_t i = 0; i < sequences.size(); ++i)
        EXPECT_EQ(sequences[i], i);
    EXPECT_EQ(set.firmwareSent(0x20).back().bytes.size(), 6u + 10000 - 270 * 37);
    EXPECT_EQ(listener.results, std::vector<int>{0});
    EXPECT_EQ(listener.progress.back(), 100);
}

// The first burst holds packets 0 to 62. The second starts with the missing 3 and 5 before going
// on with 63, so two repeats bring the total to 273, while the set ends up with 271.
TEST_F(Firmware, DroppedPacketsAreResentFirst)
{
    set.dropOnce = {3, 5};
    start(image(10000), 5);
    scheduler.advance(30000);

    const auto sequences = packetSequences();
    ASSERT_EQ(sequences.size(), 273u);
    EXPECT_EQ(sequences[63], 3u);
    EXPECT_EQ(sequences[64], 5u);
    EXPECT_EQ(sequences[65], 63u);
    EXPECT_EQ(std::set<uint32_t>(sequences.begin(), sequences.end()).size(), 271u);
    EXPECT_EQ(set.packetsReceived, 271u);
    EXPECT_EQ(listener.results, std::vector<int>{0});
}

// Code 1 is passed on as the result, and the other codes tried become 2. The cases share one
// handler, so the last check also makes sure that nothing still running reaches into the next
// case.
TEST_F(Firmware, HeaderAnswerOtherThanAcceptedEndsAtOnce)
{
    struct Case
    {
        int code;
        int result;
    } cases[] = {{1, 1}, {2, 2}, {3, 2}, {9, 2}};
    for (const auto& c : cases)
    {
        set.sent.clear();
        listener.results.clear();
        set.headerCode = c.code;
        start(image(500), 5);
        scheduler.advance(3000);
        EXPECT_TRUE(set.firmwareSent(0x20).empty()) << c.code;
        EXPECT_EQ(listener.results, std::vector<int>{c.result}) << c.code;
        EXPECT_EQ(scheduler.runningTimers(), 0);
    }
}

// The header is repeated while no answer comes, but the repeats do not put off the watchdog:
// nothing is reported by 17 s, and result 5 has come by 20 s.
TEST_F(Firmware, WatchdogEndsASilentTransfer)
{
    set.answerFirmware = false;
    start(image(500), 5);
    scheduler.advance(17000);
    EXPECT_TRUE(listener.results.empty());
    EXPECT_GT(set.firmwareSent(0x10).size(), 10u);

    scheduler.advance(3000);
    EXPECT_EQ(listener.results, std::vector<int>{5});
    EXPECT_EQ(listener.count("ended"), 1);
    EXPECT_EQ(scheduler.runningTimers(), 0);
}

// The checksum starts at byte 8, so a five-byte image has nothing for it to cover. It is declined
// before the transfer begins, hence a result without "started" or "ended".
TEST_F(Firmware, ImageShorterThanEightBytesIsDeclined)
{
    start(image(5), 5);
    scheduler.advance(2000);
    EXPECT_EQ(listener.calls, std::vector<std::string>{"result"});
    EXPECT_EQ(listener.results, std::vector<int>{2});
    EXPECT_TRUE(set.sentWithId(0xF4).empty());
    EXPECT_EQ(scheduler.runningTimers(), 0);
}

// The two sizes straddle the limit: one byte more is declined without a header, the maximum itself
// is accepted. The second part needs only the header, not the whole transfer.
TEST_F(Firmware, ImageLongerThanTheMaximumIsDeclined)
{
    start(std::make_shared<const Bytes>(BlobTransfer::maxImageSize + 1), 5);
    scheduler.advance(2000);
    EXPECT_EQ(listener.results, std::vector<int>{2});
    EXPECT_TRUE(set.sentWithId(0xF4).empty());

    listener.results.clear();
    start(std::make_shared<const Bytes>(BlobTransfer::maxImageSize), 5);
    scheduler.advance(100);
    EXPECT_EQ(set.firmwareSent(0x10).size(), 1u);
    EXPECT_TRUE(listener.results.empty());
}

// The exports' copies read at most one byte past what each operation
// accepts, from a buffer that holds no more than that.
TEST(ExportCopies, ReadAtMostOneBytePastWhatTheOperationAccepts)
{
    constexpr auto maxImage = (unsigned)BlobTransfer::maxImageSize;
    const std::vector<uint8_t> buffer(BlobTransfer::maxImageSize + 1, 0x5A);
    const struct
    {
        unsigned length;
        size_t session, firmware;
    } cases[] = {
        {(unsigned)-1, 385, maxImage + 1u},
        {0, 0, 0},
        {385, 385, 385},
        {386, 385, 386},
        {maxImage, 385, maxImage},
        {maxImage + 1u, 385, maxImage + 1u},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(copySessionRequest(buffer.data(), c.length)->size(), c.session);
        EXPECT_EQ(copyFirmwareImage(buffer.data(), c.length)->size(), c.firmware);
    }
    EXPECT_TRUE(copySessionRequest(nullptr, 10)->empty());
}

// One reference is the test's, the other the transfer's; start() moves its own along, so it adds
// none. The count must fall to 1 once the transfer is torn down, or the image would stay in
// memory.
TEST_F(Firmware, TransferHoldsTheImageUntilItsTeardown)
{
    auto bytes = image(1000);
    start(bytes, 5);
    EXPECT_EQ(bytes.use_count(), 2);
    scheduler.advance(200);
    EXPECT_TRUE(transfer().isActive());
    EXPECT_EQ(bytes.use_count(), 2);
    scheduler.advance(10000);
    EXPECT_FALSE(transfer().isActive());
    EXPECT_EQ(bytes.use_count(), 1);
}

TEST_F(Firmware, LateBurstAcknowledgementAndShortAnswersAreDropped)
{
    start(image(10000), 5);
    scheduler.advance(300);
    // The injected answers mean something only while packets are going out, so the test stops here
    // if 300 ms no longer lands in that stage.
    ASSERT_EQ(transfer().getStage(), BlobTransfer::bursting);
    Bytes late{0xF5, 0x28, 0, 0, 200};
    late.resize(37, 0xFF);
    set.inject(late);
    set.inject({0xF5, 0x28, 0, 0, 0});
    set.inject({0xF5, 0x18});
    set.inject({0xF5, 0x40, 1});
    EXPECT_EQ(transfer().getStage(), BlobTransfer::bursting);

    scheduler.advance(30000);
    // Exactly 271 packets means that none of the injected answers caused a resend or a skip.
    EXPECT_EQ(packetSequences().size(), 271u);
    EXPECT_EQ(listener.results, std::vector<int>{0});
}

TEST_F(Firmware, FailedSendsEndInTheWatchdog)
{
    start(image(2000), 5);
    scheduler.advance(100);
    // The set disappears once the transfer is under way. The failed sends are not reported by
    // themselves; the transfer ends with 5, the same result as for a set that stays silent.
    set.listed = false;
    scheduler.advance(25000);
    EXPECT_EQ(listener.results, std::vector<int>{5});
}
} // namespace
