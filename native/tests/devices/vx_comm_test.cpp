/*
 * Checks the message codec against hand-written bytes and return codes. For encoding, a test fills
 * a zeroed message, and encode() installs captureTx for one call so that the bytes land in lastTx.
 * For decoding, raw bytes go to vx_comm_handle_rx_raw, which calls the handler registered for the
 * id or, with no table set, returns the decoded length. The callbacks are plain function pointers
 * without a context argument, so the test callbacks report through globals. The last test holds
 * one thread inside its transmit callback while another encodes.
 */
#include "devices/vx_comm.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <future>
#include <thread>
#include <vector>

namespace
{
std::vector<uint8_t> lastTx;

// Adds 1000 so that a result passed through from the callback differs from a plain byte count: a
// one-byte commit gives 1001 here, but 1 without a callback.
int captureTx(uint8_t* data, uint16_t length)
{
    lastTx.assign(data, data + length);
    return 1000 + length;
}

// Resets the codec's process-wide callbacks around every test.
class VxComm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        vx_comm_set_tx_fn(nullptr);
        vx_comm_set_rx_fns(nullptr);
        lastTx.clear();
    }
    // The callback tables are locals of the test bodies, so the registration must be gone before
    // another test starts.
    void TearDown() override { SetUp(); }

    static vx_comm_msg_t blank()
    {
        vx_comm_msg_t m;
        // memset clears padding as well, which matters to the byte-wise comparison of kit_config_t
        // in the round-trip test.
        std::memset(&m, 0, sizeof m);
        return m;
    }

    // Encodes through the transmit callback and returns the bytes.
    static std::vector<uint8_t> encode(int (*fn)(bool, vx_comm_msg_t*), bool isResponse, vx_comm_msg_t m)
    {
        // m is a copy, so the id that an encoder writes into the message does not reach the
        // caller's object.
        vx_comm_set_tx_fn(captureTx);
        const int r = fn(isResponse, &m);
        // Removed at once, so that a direct call later in the same test returns the byte count
        // again, as the dynamic status test expects.
        vx_comm_set_tx_fn(nullptr);
        EXPECT_EQ(r, 1000 + int(lastTx.size()));
        return lastTx;
    }
};

TEST_F(VxComm, CommitWithoutTransmitCallbackReturnsOneByte)
{
    auto m = blank();
    EXPECT_EQ(vx_comm_tx_config_commit(false, &m), 1);
    // The encoder stores the id in the message, besides putting it in the first byte.
    EXPECT_EQ(m.id, 30u);
    auto bytes = encode(vx_comm_tx_config_commit, false, m);
    EXPECT_EQ(bytes, std::vector<uint8_t>{30});
}

TEST_F(VxComm, DynamicStatusAnswerIsElevenBytesBigEndian)
{
    auto m = blank();
    // Each 16-bit value has two different bytes, so a swapped order would show. The final -5
    // travels as one two's complement byte, 256 - 5 = 251 = 0xFB.
    m.payload.status_dynamic = {{1, 2, 77}, {0x0102, 0x0304, 0xA0B0}, -5};
    auto bytes = encode(vx_comm_tx_status_dynamic, true, m);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{2, 1, 2, 77, 0x01, 0x02, 0x03, 0x04, 0xA0, 0xB0, 0xFB}));
    // The same filled message sent as a request shrinks to the id alone.
    EXPECT_EQ(vx_comm_tx_status_dynamic(false, &m), 1);
}

TEST_F(VxComm, EncodedLengthsPerDirection)
{
    struct Case
    {
        int (*fn)(bool, vx_comm_msg_t*);
        int request, answer;
    };
    // Lengths include the id byte. A set request carries the whole record and a get answer returns
    // it, so the pairs mirror each other: pad config 40/2 and 2/40, kit config 43/1 and 1/43.
    const Case cases[] = {
        {vx_comm_tx_hello, 5, 6},           {vx_comm_tx_status_static, 1, 9},
        {vx_comm_tx_status_dynamic, 1, 11}, {vx_comm_tx_crash_dump, 1, 3},
        {vx_comm_tx_pad_config_set, 40, 2}, {vx_comm_tx_pad_config_get, 2, 40},
        {vx_comm_tx_pad_config_list, 1, 3}, {vx_comm_tx_pad_remove, 2, 2},
        {vx_comm_tx_kit_config_set, 43, 1}, {vx_comm_tx_kit_config_get, 1, 43},
        {vx_comm_tx_config_hash_get, 1, 5}, {vx_comm_tx_config_commit, 1, 1},
        {vx_comm_tx_config_load, 1, 1},     {vx_comm_tx_enter_dfu, 1, 1},
        {vx_comm_tx_reset, 1, 1},           {vx_comm_tx_debug, 9, 9},
        {vx_comm_tx_error, 2, 2},
    };
    for (const auto& c : cases)
    {
        // The zeroed message gives a crash dump of length 0, so its answer is just the 3 bytes
        // that precede the data.
        auto m = blank();
        EXPECT_EQ(c.fn(false, &m), c.request) << "id " << m.id;
        EXPECT_EQ(c.fn(true, &m), c.answer) << "id " << m.id;
        EXPECT_EQ(c.fn(false, nullptr), -1);
    }
    // This variant takes the value itself instead of a message, and must give the same lengths as
    // vx_comm_tx_pad_config_get.
    EXPECT_EQ(vx_comm_tx_pad_config_get_para(false, 3), 2);
    EXPECT_EQ(vx_comm_tx_pad_config_get_para(true, 3), 40);
}

TEST_F(VxComm, CrashDumpLargerThanTheBufferIsRefused)
{
    std::vector<uint8_t> data(300, 0x55);
    auto m = blank();
    m.payload.crash_dump.length = uint16_t(data.size());
    // The message holds only a pointer, so the vector has to live until the last encode call.
    m.payload.crash_dump.data = data.data();
    // 300 data bytes and the 3 ahead of them make 303, over the limit of 256.
    EXPECT_EQ(vx_comm_tx_crash_dump(true, &m), -2);
    m.payload.crash_dump.length = 253; // 1 + 2 + 253 = 256 fits exactly
    EXPECT_EQ(vx_comm_tx_crash_dump(true, &m), 256);
}

TEST_F(VxComm, PadConfigWireLayout)
{
    auto m = blank();
    auto& p = m.payload.pad_config;
    p.pad = 4;
    p.note = 38;
    // The value is 37 * 256 + 40 = 0x2528. Sent high byte first, it puts 0x25 (37) at offset 7 and
    // 0x28 (40) at offset 8.
    p.side_notes = uint16_t(40 | (37 << 8)); // left 40, right 37
    p.cc_pitch = 9;
    p.row_index = 21;
    p.red = 16;
    p.green = 32;
    p.blue = 48;
    std::memcpy(p.name, "Snare", 5);
    auto bytes = encode(vx_comm_tx_pad_config_set, false, m);
    // Stops the test on a wrong size, because the fixed offsets below would read past the end of a
    // shorter vector.
    ASSERT_EQ(bytes.size(), 40u);
    EXPECT_EQ(bytes[0], 16);
    EXPECT_EQ(bytes[1], 4);
    EXPECT_EQ(bytes[6], 38);
    EXPECT_EQ(bytes[7], 37); // right note first on the wire
    EXPECT_EQ(bytes[8], 40);
    EXPECT_EQ(bytes[10], 9);
    EXPECT_EQ(bytes[12], 21);
    EXPECT_EQ((std::vector<uint8_t>(bytes.begin() + 13, bytes.begin() + 16)),
              (std::vector<uint8_t>{16, 32, 48}));
    EXPECT_EQ(std::memcmp(&bytes[16], "Snare", 5), 0);
}

vx_comm_msg_t decodedKit;
int onKit(vx_comm_msg_t* msg, uint16_t length)
{
    decodedKit = *msg;
    // Uses a different base from captureTx, so 7043 can only be this handler's result for the 43
    // bytes, id included.
    return 7000 + length;
}

TEST_F(VxComm, KitConfigRoundTripsWithValueBehindTheName)
{
    auto m = blank();
    auto& k = m.payload.kit_config;
    k.bytes[2] = 1;
    k.value16 = 0xBEEF;
    k.settings[6] = 20;
    k.value32 = 0x11223344;
    std::memcpy(k.name, "Left foot", 9);
    auto bytes = encode(vx_comm_tx_kit_config_get, true, m);
    ASSERT_EQ(bytes.size(), 43u);
    EXPECT_EQ(bytes[13], 20); // wire offset 12 behind the id
    EXPECT_EQ((std::vector<uint8_t>(bytes.end() - 4, bytes.end())),
              (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44}));

    // Value-initialised, so the slots other than kit_config_get are null.
    vx_comm_rx_fns_t fns{};
    fns.kit_config_get = onKit;
    vx_comm_set_rx_fns(&fns);
    EXPECT_EQ(vx_comm_handle_rx_raw(true, bytes.data(), uint16_t(bytes.size())), 7043);
    EXPECT_EQ(decodedKit.id, 21u);
    EXPECT_EQ(std::memcmp(&decodedKit.payload.kit_config, &m.payload.kit_config, sizeof(kit_config_t)), 0);
}

int calls = 0;
int countCall(vx_comm_msg_t*, uint16_t)
{
    ++calls;
    // Zero marks a decoded message in the table below, since the decoder's own errors are
    // negative.
    return 0;
}

TEST_F(VxComm, DecoderResults)
{
    vx_comm_rx_fns_t fns;
    // Views the table as an array to fill every slot. That works only while each member is a
    // vx_comm_rx_fn_t; a field of another type would break the loop.
    vx_comm_rx_fn_t* slots = reinterpret_cast<vx_comm_rx_fn_t*>(&fns);
    for (size_t i = 0; i < sizeof fns / sizeof *slots; ++i)
        slots[i] = countCall;
    vx_comm_set_rx_fns(&fns);
    calls = 0;

    struct Case
    {
        bool isResponse;
        std::vector<uint8_t> data;
        int result;
    };
    const Case cases[] = {
        {true, {19, 0}, -2},           // pad config list answer needs 3 bytes
        {true, {19, 0, 5}, 0},         // complete: the callback's result
        {false, {19}, 0},              // the request has no fields
        {true, {0x42, 1, 2, 3}, -1},   // unknown id
        {true, {0xFF}, -1},            // unknown id
        {true, {8, 0, 2, 9, 9}, -1},   // crash-dump answers are not decoded here
        {false, {8}, 0},               // crash-dump request
        {true, {2, 1, 2, 3}, -2},      // truncated dynamic status
        {false, {143, 1, 2, 3, 4}, -2} // truncated debug
    };
    int expectedCalls = 0;
    for (const auto& c : cases)
    {
        // The decoder takes a mutable pointer, and the table row is const.
        auto data = c.data;
        EXPECT_EQ(vx_comm_handle_rx_raw(c.isResponse, data.data(), uint16_t(data.size())), c.result)
            << "id " << int(data[0]);
        // A rejected message must not reach a handler. Three rows expect 0, so exactly three calls
        // are counted.
        expectedCalls += c.result == 0 ? 1 : 0;
    }
    EXPECT_EQ(calls, expectedCalls);
}

TEST_F(VxComm, RawLengthZeroReadsNothingAndNullIsInvalid)
{
    uint8_t data[] = {30};
    // The buffer holds a valid id, so -2 shows that the length is checked before that byte counts.
    EXPECT_EQ(vx_comm_handle_rx_raw(true, data, 0), -2);
    EXPECT_EQ(vx_comm_handle_rx_raw(true, nullptr, 5), -1);
    EXPECT_EQ(vx_comm_handle_rx_raw(true, data, 1), 1); // no table: the decoded length
}
} // namespace

namespace
{
// While one thread's transmit callback holds its bytes, another thread
// encodes a different message.
std::atomic<int> callbackCalls{0};
// The two promises order the threads: the first says that the worker's bytes are in its callback,
// the second that the main thread has finished encoding.
std::promise<void> firstInCallback;
std::promise<void> otherEncoded;
std::vector<uint8_t> firstSeenAfter;

int blockingTx(uint8_t* data, uint16_t length)
{
    // fetch_add returns the earlier count, so only the first caller gets 0 and blocks. The main
    // thread's call gets 1 and returns at once; if it blocked too, neither thread could go on.
    if (callbackCalls.fetch_add(1) == 0)
    {
        firstInCallback.set_value();
        otherEncoded.get_future().wait();
        // Copied only after the other encode. With one shared buffer, the pad-remove bytes would
        // have replaced the commit here.
        firstSeenAfter.assign(data, data + length);
    }
    return length;
}
} // namespace

TEST_F(VxComm, EachThreadEncodesIntoItsOwnBuffer)
{
    vx_comm_set_tx_fn(blockingTx);
    std::thread first(
        []
        {
            vx_comm_msg_t m;
            std::memset(&m, 0, sizeof m);
            vx_comm_tx_config_commit(false, &m);
        });
    // Without this wait the main thread could enter the callback first and block on a promise that
    // it fulfils itself.
    firstInCallback.get_future().wait();
    auto m = blank();
    m.payload.value8 = 9;
    vx_comm_tx_pad_remove(false, &m);
    otherEncoded.set_value();
    // The join also makes the worker's write to firstSeenAfter visible to the check below.
    first.join();
    EXPECT_EQ(firstSeenAfter, std::vector<uint8_t>{30});
}
