/*
 * Exposes the sensor message codec as C functions. On the way out, a wrapper picks the message id
 * and transmit() encodes into the thread's buffer, then calls the transmit callback if there is
 * one. On the way in, vx_comm_handle_rx_raw() decodes the bytes and calls the table entry for the
 * id. The byte layouts are left to vxcomm::encode and vxcomm::decode; the shared state here is the
 * two callback slots.
 */
#include "devices/vx_comm.h"

#include "devices/vx_comm_codec.h"
#include "interface/export.h"

#include <atomic>
#include <cstring>

using namespace kadenzo;

namespace
{
// One per thread: callers on different threads never share the bytes the
// transmit callback is handed.
thread_local uint8_t txBuffer[VX_COMM_TX_BUFFER_SIZE];
std::atomic<vx_comm_tx_fn_t> txFn{nullptr};
// Only the pointer is atomic. The entries behind it are read in place, so a receive already under
// way may still use the old table just after a swap.
std::atomic<vx_comm_rx_fns_t*> rxFns{nullptr};

int transmit(bool isResponse, vx_comm_msg_t* msg, uint8_t id)
{
    if (msg == nullptr)
        return vxcomm::kInvalid;
    // Overwrites the caller's id, so the wrapper alone decides the message type; the record is
    // changed even when encoding then fails.
    msg->id = id;
    const int length = vxcomm::encode(isResponse, *msg, txBuffer, sizeof txBuffer);
    // A negative length is an error code and goes back unchanged, without calling the callback.
    if (length < 0)
        return length;
    // Loaded once, so the pointer tested is the pointer called even if another thread replaces it
    // in between.
    if (auto fn = txFn.load())
        return fn(txBuffer, uint16_t(length));
    return length;
}

// Null stands for an unknown id as well as for an entry left empty, and the caller treats both
// alike. The cases go by id because the numbers have wide gaps, such as 31 to 128.
vx_comm_rx_fn_t callbackFor(const vx_comm_rx_fns_t& fns, uint32_t id)
{
    switch (id)
    {
    case VX_COMM_MSG_HELLO:
        return fns.hello;
    case VX_COMM_MSG_STATUS_STATIC:
        return fns.status_static;
    case VX_COMM_MSG_STATUS_DYNAMIC:
        return fns.status_dynamic;
    case VX_COMM_MSG_CRASH_DUMP:
        return fns.crash_dump;
    case VX_COMM_MSG_PAD_CONFIG_SET:
        return fns.pad_config_set;
    case VX_COMM_MSG_PAD_CONFIG_GET:
        return fns.pad_config_get;
    case VX_COMM_MSG_PAD_CONFIG_LIST:
        return fns.pad_config_list;
    case VX_COMM_MSG_PAD_REMOVE:
        return fns.pad_remove;
    case VX_COMM_MSG_KIT_CONFIG_SET:
        return fns.kit_config_set;
    case VX_COMM_MSG_KIT_CONFIG_GET:
        return fns.kit_config_get;
    case VX_COMM_MSG_CONFIG_HASH_GET:
        return fns.config_hash;
    case VX_COMM_MSG_CONFIG_COMMIT:
        return fns.config_commit;
    case VX_COMM_MSG_CONFIG_LOAD:
        return fns.config_load;
    case VX_COMM_MSG_ENTER_DFU:
        return fns.enter_dfu;
    case VX_COMM_MSG_RESET:
        return fns.reset;
    case VX_COMM_MSG_DEBUG:
        return fns.debug;
    case VX_COMM_MSG_ERROR:
        return fns.error;
    default:
        return nullptr;
    }
}
} // namespace

// clang-format off
KADENZO_EXPORT int vx_comm_tx_hello(bool r, vx_comm_msg_t* m) { return transmit(r, m, VX_COMM_MSG_HELLO); }
// These wrappers differ only in the id. The caller fills the payload member that belongs to that
// id and direction.
KADENZO_EXPORT int vx_comm_tx_status_static(bool r, vx_comm_msg_t* m) { return transmit(r, m, VX_COMM_MSG_STATUS_STATIC); }
KADENZO_EXPORT int vx_comm_tx_status_dynamic(bool r, vx_comm_msg_t* m) { return transmit(r, m, VX_COMM_MSG_STATUS_DYNAMIC); }
KADENZO_EXPORT int vx_comm_tx_crash_dump(bool r, vx_comm_msg_t* m) { return transmit(r, m, VX_COMM_MSG_CRASH_DUMP); }
KADENZO_EXPORT int vx_comm_tx_pad_config_set(bool r, vx_comm_msg_t* m) { return transmit(r, m, VX_COMM_MSG_PAD_CONFIG_SET); }
KADENZO_EXPORT int vx_comm_tx_pad_config_get(bool r, vx_comm_msg_t* m) { return transmit(r, m, VX_COMM_MSG_PAD_CONFIG_GET); }
KADENZO_EXPORT int vx_comm_tx_pad_config_list(bool r, vx_comm_msg_t* m) { return transmit(r, m, VX_COMM_MSG_PAD_CONFIG_LIST); }
KADENZO_EXPORT int vx_comm_tx_pad_remove(bool r, vx_comm_msg_t* m) { return transmit(r, m, VX_COMM_MSG_PAD_REMOVE); }
KADENZO_EXPORT int vx_comm_tx_kit_config_set(bool r, vx_comm_msg_t* m) { return transmit(r, m, VX_COMM_MSG_KIT_CONFIG_SET); }
KADENZO_EXPORT int vx_comm_tx_kit_config_get(bool r, vx_comm_msg_t* m) { return transmit(r, m, VX_COMM_MSG_KIT_CONFIG_GET); }
KADENZO_EXPORT int vx_comm_tx_config_hash_get(bool r, vx_comm_msg_t* m) { return transmit(r, m, VX_COMM_MSG_CONFIG_HASH_GET); }
KADENZO_EXPORT int vx_comm_tx_config_commit(bool r, vx_comm_msg_t* m) { return transmit(r, m, VX_COMM_MSG_CONFIG_COMMIT); }
KADENZO_EXPORT int vx_comm_tx_config_load(bool r, vx_comm_msg_t* m) { return transmit(r, m, VX_COMM_MSG_CONFIG_LOAD); }
KADENZO_EXPORT int vx_comm_tx_enter_dfu(bool r, vx_comm_msg_t* m) { return transmit(r, m, VX_COMM_MSG_ENTER_DFU); }
KADENZO_EXPORT int vx_comm_tx_reset(bool r, vx_comm_msg_t* m) { return transmit(r, m, VX_COMM_MSG_RESET); }
KADENZO_EXPORT int vx_comm_tx_debug(bool r, vx_comm_msg_t* m) { return transmit(r, m, VX_COMM_MSG_DEBUG); }
KADENZO_EXPORT int vx_comm_tx_error(bool r, vx_comm_msg_t* m) { return transmit(r, m, VX_COMM_MSG_ERROR); }
// clang-format on

KADENZO_EXPORT int vx_comm_tx_pad_config_get_para(bool is_response, int pad)
{
    vx_comm_msg_t msg;
    // Clears the whole union, because an answer sends a full pad record of which only the number
    // is set below.
    std::memset(&msg, 0, sizeof msg);
    // The two directions use different union members for the number. Either way only the low eight
    // bits are kept: 300 goes out as 44.
    if (is_response)
        msg.payload.pad_config.pad = uint8_t(pad);
    else
        msg.payload.value8 = uint8_t(pad);
    return transmit(is_response, &msg, VX_COMM_MSG_PAD_CONFIG_GET);
}

KADENZO_EXPORT void vx_comm_set_tx_fn(vx_comm_tx_fn_t fn)
{
    // Null is allowed; the encoders then just fill the buffer and return the length.
    txFn.store(fn);
}

KADENZO_EXPORT void vx_comm_set_rx_fns(vx_comm_rx_fns_t* fns)
{
    rxFns.store(fns);
}

KADENZO_EXPORT int vx_comm_handle_rx_raw(bool is_response, uint8_t* data, uint16_t length)
{
    if (data == nullptr)
        return vxcomm::kInvalid;
    // Tested on the raw bytes because it has to happen before decoding: the record holds only a
    // pointer for the dump's data, and the local message below provides no storage. The length
    // test guards data[0]; an empty message goes on to decode() for its error.
    if (length > 0 && is_response && data[0] == VX_COMM_MSG_CRASH_DUMP)
        return vxcomm::kInvalid;
    vx_comm_msg_t msg;
    const int decoded = vxcomm::decode(is_response, data, length, msg);
    if (decoded < 0)
        return decoded;
    const auto* fns = rxFns.load();
    // Without a table or an entry the message still counts as decoded, and its length is the
    // result.
    const vx_comm_rx_fn_t fn = fns != nullptr ? callbackFor(*fns, msg.id) : nullptr;
    if (fn == nullptr)
        return decoded;
    // The record lives in this call's frame, so a callback that needs it later must copy it.
    return fn(&msg, uint16_t(decoded));
}
