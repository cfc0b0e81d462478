#pragma once

#include "devices/vx_comm.h"

#include <cstddef>
#include <cstdint>

namespace kadenzo::vxcomm
{
// Result codes shared by the encoder and decoder.
constexpr int kInvalid = -1;  // null record or unknown id
constexpr int kTooShort = -2; // buffer or message too short

// Encodes msg (request, or answer with isResponse) into out, which holds
// capacity bytes. Writes msg->id too. Returns the encoded length, kInvalid
// for an unknown id, kTooShort when it does not fit.
int encode(bool isResponse, vx_comm_msg_t& msg, uint8_t* out, size_t capacity);

// Decodes data[0..length) into msg. A crash-dump answer points into data.
// Returns the number of bytes the layout consumed, kInvalid for an unknown
// id, kTooShort when length does not cover the layout.
int decode(bool isResponse, const uint8_t* data, size_t length, vx_comm_msg_t& msg);

// Whether the id is one of the message set.
bool isKnownId(uint8_t id);
} // namespace kadenzo::vxcomm
