/*
 * Runs the SysEx handler without any MIDI port: outgoing frames end in a fake sender's list, and
 * incoming ones are built by body() and handed straight to the handler, whose listener calls two
 * recorders note down. Having two recorders shows that a message reaches each listener. The last
 * test builds a pad configuration request and checks its encoded bytes one by one.
 */
#include "devices/config_request.h"
#include "devices/sysex_handler.h"
#include "devices/sysex_packing.h"
#include "devices/vx_comm_codec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace kadenzo;

namespace
{
struct FakeSender : SysexHandler::MidiSysexSender
{
    int sendSysex(const uint8_t* data, int length) override
    {
        // The frame is copied because the pointer is the caller's and need not outlive the call.
        frames.emplace_back(data, data + length);
        return 0;
    }
    void onResponseTimeout() override {}
    std::vector<std::vector<uint8_t>> frames;
};

struct Recorder : SysexHandler::Listener
{
    void onError(uint8_t code) override { errors.push_back(code); }
    void onHello(const hello_t& h) override { hellos.push_back(h); }
    void onCrashDump(const uint8_t* data, int count) override { dump.assign(data, data + count); }
    std::vector<uint8_t> errors;
    std::vector<hello_t> hellos;
    std::vector<uint8_t> dump;
};

// Builds an incoming frame: the header goes in as it is, and only the payload is packed. Six
// payload bytes are 48 bits, so they take seven packed bytes and the frame is eight long. Passing
// another header makes a frame the handler must refuse.
std::vector<uint8_t> body(const std::vector<uint8_t>& payload, uint8_t header = SysexHandler::headerByte)
{
    std::vector<uint8_t> out(1 + sysex::packedSize(payload.size()));
    out[0] = header;
    pack_8bit_to_sysex(out.data() + 1, payload.data(), unsigned(payload.size()));
    return out;
}

std::vector<uint8_t> unpackFrame(const std::vector<uint8_t>& frame)
{
    std::vector<uint8_t> payload(sysex::unpackedSpan(frame.size() - 1));
    // The span is the room the unpacker needs, which can exceed what it decodes; its return value
    // cuts the vector to the real payload.
    payload.resize(
        size_t(unpack_sysex_to_8bit(payload.data(), frame.data() + 1, unsigned(frame.size() - 1))));
    return payload;
}

class SysexHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        handler->addListener(&first);
        handler->addListener(&second);
    }
    // Members are initialised in this order, and the handler is constructed from the sender and
    // the flag, so both must stand before it.
    FakeSender sender;
    std::atomic<bool> listed{true};
    SysexHandler::Ptr handler = new SysexHandler(sender, listed);
    Recorder first, second;
};

TEST_F(SysexHandlerTest, SendsPackedPayloadBehindTheHeaderWhileListed)
{
    const uint8_t payload[] = {0xFF, 30, 0x80};
    EXPECT_EQ(handler->sendSysex(payload, 3), 0);
    ASSERT_EQ(sender.frames.size(), 1u);
    // Three bytes are 24 bits, which need four 7-bit bytes behind the header.
    EXPECT_EQ(sender.frames[0].size(), 1u + 4u);
    EXPECT_EQ(sender.frames[0][0], 0x66);
    EXPECT_EQ(unpackFrame(sender.frames[0]), std::vector<uint8_t>(payload, payload + 3));

    EXPECT_EQ(handler->sendSysex(payload, -2), -2); // a builder's error passes through

    std::vector<uint8_t> big(513);
    EXPECT_EQ(handler->sendSysex(big.data(), 513), -1); // longer than a frame may carry
    EXPECT_EQ(handler->sendSysex(big.data(), 512), 0);

    listed = false; // the entry was just removed
    EXPECT_EQ(handler->sendSysex(payload, 3), -1);
    // Only the first payload and the 512-byte one got through; a refused send never reaches the
    // sender.
    EXPECT_EQ(sender.frames.size(), 2u);
}

TEST_F(SysexHandlerTest, IncomingFramesReachListenersOrAreDropped)
{
    const uint8_t constant[] = {1, 2, 3, 4};
    // The first byte is the message id, 0 for hello; the four-byte constant follows, and one more
    // byte completes the six.
    auto hello = body({0, 1, 2, 3, 4, 9});
    handler->handleIncomingSysex(hello.data(), unsigned(hello.size()));
    ASSERT_EQ(first.hellos.size(), 1u);
    EXPECT_EQ(std::memcmp(first.hellos[0].constant, constant, 4), 0);
    EXPECT_EQ(second.hellos.size(), 1u);

    auto wrongHeader = body({0, 1, 2, 3, 4, 9}, 0x67);
    handler->handleIncomingSysex(wrongHeader.data(), unsigned(wrongHeader.size()));
    auto truncated = body({0, 1, 2}); // hello answer needs 6 bytes
    handler->handleIncomingSysex(truncated.data(), unsigned(truncated.size()));
    const uint8_t headerOnly[] = {0x66};
    handler->handleIncomingSysex(headerOnly, 1);
    // A wrong header, a short answer and a bare header are all dropped silently: no second hello
    // and no error.
    EXPECT_EQ(first.hellos.size(), 1u);
    EXPECT_TRUE(first.errors.empty());

    // An id the decoder doesn't know is not dropped like the frames above but reported to both
    // listeners as error 0xFF.
    auto unknown = body({0x42, 7});
    handler->handleIncomingSysex(unknown.data(), unsigned(unknown.size()));
    EXPECT_EQ(first.errors, std::vector<uint8_t>{0xFF});
    EXPECT_EQ(second.errors, std::vector<uint8_t>{0xFF});

    std::vector<uint8_t> oversized(600, 1); // unpacks to more than 512 bytes
    auto tooLong = body(oversized);
    handler->handleIncomingSysex(tooLong.data(), unsigned(tooLong.size()));
    // The one error is still that of the unknown id, so the oversized frame added none.
    EXPECT_EQ(first.errors.size(), 1u);
}

TEST_F(SysexHandlerTest, CrashDumpArrivesAsItsBytesAndIsLengthChecked)
{
    // Id 8 is followed by the length, high byte first, and then the data: 0, 3 announces the three
    // bytes that the listener gets without the length.
    auto dump = body({8, 0, 3, 0xA, 0xB, 0xC});
    handler->handleIncomingSysex(dump.data(), unsigned(dump.size()));
    EXPECT_EQ(first.dump, (std::vector<uint8_t>{0xA, 0xB, 0xC}));

    // Without this the first dump would still be there and hide whether the second one was
    // delivered.
    first.dump.clear();
    auto lying = body({8, 0, 200, 0xA}); // claims 200 bytes, carries 1
    handler->handleIncomingSysex(lying.data(), unsigned(lying.size()));
    EXPECT_TRUE(first.dump.empty());
}

// The first frame calls the remover, which leaves the list in the middle of the round; the second
// must no longer reach it. The other two listeners must miss neither frame.
TEST_F(SysexHandlerTest, ListenerMayRemoveItselfDuringTheCall)
{
    struct SelfRemover : SysexHandler::Listener
    {
        SysexHandler* owner = nullptr;
        int calls = 0;
        void onError(uint8_t) override
        {
            ++calls;
            owner->removeListener(this);
        }
    } remover;
    remover.owner = handler.get();
    handler->addListener(&remover);
    auto unknown = body({0x42});
    handler->handleIncomingSysex(unknown.data(), unsigned(unknown.size()));
    handler->handleIncomingSysex(unknown.data(), unsigned(unknown.size()));
    EXPECT_EQ(remover.calls, 1);
    EXPECT_EQ(first.errors.size(), 2u);
    EXPECT_EQ(second.errors.size(), 2u);
}

TEST(ConfigRequestTest, PadRecordClampsNotesAndOrdersColourBytes)
{
    ConfigRequest request(ConfigRequest::padConfigSet);
    request.padNumber = 2;
    request.yaw = 10;    // 10 - 25 wraps to 241
    request.pitch = 250; // 250 + 25 wraps to 19
    request.notes[0] = -5;
    request.notes[1] = 40;
    request.notes[2] = 200;
    request.rowIndex = 0xE3;
    request.colour = 0x102030;
    request.name = "A name longer than twenty";
    vx_comm_msg_t msg;
    ASSERT_TRUE(request.buildMessage(msg));
    uint8_t wire[64];
    ASSERT_EQ(vxcomm::encode(false, msg, wire, sizeof wire), 40);
    EXPECT_EQ(wire[2], 241);
    // Yaw and pitch each become a lower and an upper bound 25 away from the centre, kept to one
    // byte: yaw 10 gives 241 and 35, pitch 250 gives 225 and 19.
    EXPECT_EQ(wire[3], 35);
    EXPECT_EQ(wire[4], 225);
    EXPECT_EQ(wire[5], 19);
    EXPECT_EQ(wire[6], 0);  // negative note
    EXPECT_EQ(wire[7], 0);  // right note 200 is out of range
    EXPECT_EQ(wire[8], 40); // left note in the low byte
    EXPECT_EQ(wire[12], 3); // low 5 bits of the row index
    // The colour goes out highest byte first: 0x10, 0x20, 0x30. The name then fills its 20 bytes
    // completely, with no terminator.
    EXPECT_EQ((std::vector<uint8_t>(wire + 13, wire + 16)), (std::vector<uint8_t>{16, 32, 48}));
    EXPECT_EQ(std::memcmp(wire + 16, "A name longer than t", 20), 0);

    FakeSender sender;
    std::atomic<bool> listed{true};
    SysexHandler sysex(sender, listed);
    // An unknown command type builds no message, so sendCommand() fails before anything is sent.
    EXPECT_EQ(ConfigRequest(99).sendCommand(sysex), -1);
    EXPECT_TRUE(sender.frames.empty());
}
} // namespace
