/*
 * Checks the packing of 8-bit data into bytes below 0x80 and back, treating both sides as one
 * stream of bits, lowest bit first. A parameterised test covers sizes and round trips; the others
 * pin down bit order, null arguments and what unpacking does with an incomplete last byte.
 */
#include "devices/sysex_packing.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct SizeCase
{
    unsigned payload;
    int packed;
};

class PackingSizes : public ::testing::TestWithParam<SizeCase>
{
};

TEST_P(PackingSizes, PacksToExpectedSizeAndRoundTrips)
{
    const auto c = GetParam();
    std::vector<uint8_t> payload(c.payload);
    // The factor is odd, so the pattern runs through all 256 byte values before it repeats, high
    // bits included.
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = uint8_t(i * 37 + 11);
    std::vector<uint8_t> packed(size_t(c.packed) + 1, 0xEE);
    ASSERT_EQ(pack_8bit_to_sysex(packed.data(), payload.data(), c.payload), c.packed);
    for (int i = 0; i < c.packed; ++i)
        EXPECT_LT(packed[size_t(i)], 0x80) << "byte " << i;
    EXPECT_EQ(packed[size_t(c.packed)], 0xEE) << "wrote past the packed size";

    // One byte more than the payload, since leftover bits of the last packed byte land there;
    // resize() drops it before the comparison.
    std::vector<uint8_t> back(c.payload + 1, 0);
    ASSERT_EQ(unpack_sysex_to_8bit(back.data(), packed.data(), unsigned(c.packed)), int(c.payload));
    back.resize(c.payload);
    EXPECT_EQ(back, payload);
}

// The packed size is the bit count divided by seven, rounded up: 7 bytes fit 8 exactly, while 512
// bytes are 4096 bits and need 586, as 585 hold only 4095.
INSTANTIATE_TEST_SUITE_P(Sizes, PackingSizes,
                         ::testing::Values(SizeCase{0, 0}, SizeCase{1, 2}, SizeCase{7, 8}, SizeCase{8, 10},
                                           SizeCase{512, 586}));

TEST(SysexPacking, BitOrderIsLeastSignificantFirst)
{
    const uint8_t one[] = {0xFF};
    uint8_t out[2] = {};
    ASSERT_EQ(pack_8bit_to_sysex(out, one, 1), 2);
    EXPECT_EQ(out[0], 0x7F);
    EXPECT_EQ(out[1], 0x01);

    const uint8_t two[] = {0x01, 0x80};
    uint8_t out2[3] = {};
    ASSERT_EQ(pack_8bit_to_sysex(out2, two, 2), 3);
    EXPECT_EQ(out2[0], 0x01);
    EXPECT_EQ(out2[1], 0x00);
    EXPECT_EQ(out2[2], 0x02); // bit 15 of the stream: packed byte 2, bit 1
}

TEST(SysexPacking, NullPointersAndEmptyInput)
{
    uint8_t buf[4] = {};
    // Null pointers are accepted when the length is 0; with data to handle, either one being null
    // gives -1.
    EXPECT_EQ(pack_8bit_to_sysex(nullptr, nullptr, 0), 0);
    EXPECT_EQ(pack_8bit_to_sysex(nullptr, buf, 1), -1);
    EXPECT_EQ(pack_8bit_to_sysex(buf, nullptr, 1), -1);
    EXPECT_EQ(unpack_sysex_to_8bit(nullptr, nullptr, 0), 0);
    EXPECT_EQ(unpack_sysex_to_8bit(nullptr, buf, 1), -1);
    EXPECT_EQ(unpack_sysex_to_8bit(buf, nullptr, 1), -1);
}

TEST(SysexPacking, UnpackIgnoresBit7AndKeepsUnwrittenBitsOfThePartialByte)
{
    const uint8_t packed[] = {0xFF, 0xFF}; // 14 bits of ones, bit 7 set on the wire
    uint8_t out[2] = {0x00, 0x80};
    ASSERT_EQ(unpack_sysex_to_8bit(out, packed, 2), 1);
    EXPECT_EQ(out[0], 0xFF);
    EXPECT_EQ(out[1], 0xBF); // bits 0..5 written, bit 7 kept, bit 6 untouched
}
} // namespace
