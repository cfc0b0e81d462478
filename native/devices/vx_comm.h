#pragma once

// vx_comm: the message set of the first-generation (VX1) sensors.
//
// Each message is a byte string whose first byte is the message id; the
// fields behind it depend on the id and on the direction (request from the
// application, answer from the sensor). Multi-byte integers are big-endian on
// the wire. The functions below are exported with C linkage for outside
// callers; they share one transmit buffer and two callback slots, so they are
// not re-entrant.

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C"
{
#endif

    enum vx_comm_msg_id
    {
        VX_COMM_MSG_HELLO = 0,
        VX_COMM_MSG_STATUS_STATIC = 1,
        VX_COMM_MSG_STATUS_DYNAMIC = 2,
        VX_COMM_MSG_CRASH_DUMP = 8,
        VX_COMM_MSG_PAD_CONFIG_SET = 16,
        VX_COMM_MSG_PAD_CONFIG_GET = 17,
        VX_COMM_MSG_PAD_REMOVE = 18,
        VX_COMM_MSG_PAD_CONFIG_LIST = 19,
        VX_COMM_MSG_KIT_CONFIG_SET = 20,
        VX_COMM_MSG_KIT_CONFIG_GET = 21,
        VX_COMM_MSG_CONFIG_HASH_GET = 29,
        VX_COMM_MSG_CONFIG_COMMIT = 30,
        VX_COMM_MSG_CONFIG_LOAD = 31,
        VX_COMM_MSG_ENTER_DFU = 128,
        VX_COMM_MSG_RESET = 129,
        VX_COMM_MSG_DEBUG = 143,
        VX_COMM_MSG_ERROR = 254
    };

// Size of the shared transmit buffer.
#define VX_COMM_TX_BUFFER_SIZE 256
// Wire sizes of the two configuration records.
#define VX_COMM_PAD_CONFIG_SIZE 39
#define VX_COMM_KIT_CONFIG_SIZE 42

    typedef struct
    {
        uint8_t constant[4]; // the handshake constant, byte for byte
        uint8_t extra;       // answers only
    } hello_t;

    typedef struct
    {
        uint8_t sensor_id[6];
        uint8_t hardware;
        uint8_t firmware;
    } status_static_t;

    typedef struct
    {
        uint8_t state[3]; // state[2] is the battery level
        uint16_t values[3];
        int8_t temperature; // half degrees Celsius
    } status_dynamic_t;

    typedef struct
    {
        uint16_t length;
        uint8_t* data; // encoders read `length` bytes from it; never kept
    } crash_dump_t;

    typedef struct
    {
        uint8_t pad;
        uint8_t yaw_min, yaw_max;
        uint8_t pitch_min, pitch_max;
        uint8_t note;
        uint16_t side_notes; // low byte: left note, high byte: right note
        uint8_t reserved0;
        uint8_t cc_pitch;
        uint8_t reserved1;
        uint8_t row_index;
        uint8_t red, green, blue;
        char name[20]; // NUL-padded, not necessarily terminated
        uint8_t reserved2[4];
    } pad_config_t;

    typedef struct
    {
        uint8_t bytes[4]; // bytes[2] bit 0: placed on a foot
        uint16_t value16;
        uint8_t settings[12]; // settings[6]: 20 for a foot sensor, 10 for a hand
        uint32_t value32;     // travels behind the name on the wire
        char name[20];
    } kit_config_t;

    typedef struct
    {
        uint32_t a;
        uint32_t b;
    } debug_t;

    typedef struct
    {
        uint32_t id;
        union
        {
            hello_t hello;
            status_static_t status_static;
            status_dynamic_t status_dynamic;
            crash_dump_t crash_dump;
            pad_config_t pad_config;
            kit_config_t kit_config;
            debug_t debug;
            uint8_t value8;   // pad number, error code
            uint16_t value16; // pad config list answer
            uint32_t value32; // config hash answer
        } payload;
    } vx_comm_msg_t;

    typedef int (*vx_comm_tx_fn_t)(uint8_t* data, uint16_t length);
    typedef int (*vx_comm_rx_fn_t)(vx_comm_msg_t* msg, uint16_t length);

    typedef struct
    {
        vx_comm_rx_fn_t hello;
        vx_comm_rx_fn_t status_static;
        vx_comm_rx_fn_t status_dynamic;
        vx_comm_rx_fn_t crash_dump;
        vx_comm_rx_fn_t pad_config_set;
        vx_comm_rx_fn_t pad_config_get;
        vx_comm_rx_fn_t pad_config_list;
        vx_comm_rx_fn_t pad_remove;
        vx_comm_rx_fn_t kit_config_set;
        vx_comm_rx_fn_t kit_config_get;
        vx_comm_rx_fn_t config_hash;
        vx_comm_rx_fn_t config_commit;
        vx_comm_rx_fn_t config_load;
        vx_comm_rx_fn_t enter_dfu;
        vx_comm_rx_fn_t reset;
        vx_comm_rx_fn_t debug;
        vx_comm_rx_fn_t error;
    } vx_comm_rx_fns_t;

    // Encoders: encode the request (or, with is_response, the answer) into the
    // calling thread's own transmit buffer, which the transmit callback gets
    // on that thread and which stays valid until that thread encodes again.
    // The callback and the receive table are process-wide. The result is the transmit callback's when one is
    // set, otherwise the encoded length; -1 for a null record, -2 when the message does not fit the buffer.
    int vx_comm_tx_hello(bool is_response, vx_comm_msg_t* msg);
    int vx_comm_tx_status_static(bool is_response, vx_comm_msg_t* msg);
    int vx_comm_tx_status_dynamic(bool is_response, vx_comm_msg_t* msg);
    int vx_comm_tx_crash_dump(bool is_response, vx_comm_msg_t* msg);
    int vx_comm_tx_pad_config_set(bool is_response, vx_comm_msg_t* msg);
    int vx_comm_tx_pad_config_get(bool is_response, vx_comm_msg_t* msg);
    int vx_comm_tx_pad_config_list(bool is_response, vx_comm_msg_t* msg);
    int vx_comm_tx_pad_remove(bool is_response, vx_comm_msg_t* msg);
    int vx_comm_tx_kit_config_set(bool is_response, vx_comm_msg_t* msg);
    int vx_comm_tx_kit_config_get(bool is_response, vx_comm_msg_t* msg);
    int vx_comm_tx_config_hash_get(bool is_response, vx_comm_msg_t* msg);
    int vx_comm_tx_config_commit(bool is_response, vx_comm_msg_t* msg);
    int vx_comm_tx_config_load(bool is_response, vx_comm_msg_t* msg);
    int vx_comm_tx_enter_dfu(bool is_response, vx_comm_msg_t* msg);
    int vx_comm_tx_reset(bool is_response, vx_comm_msg_t* msg);
    int vx_comm_tx_debug(bool is_response, vx_comm_msg_t* msg);
    int vx_comm_tx_error(bool is_response, vx_comm_msg_t* msg);
    // Message 17 from a bare pad number: the request carries the number, the
    // answer a pad record that is zero but for the number.
    int vx_comm_tx_pad_config_get_para(bool is_response, int pad);

    void vx_comm_set_tx_fn(vx_comm_tx_fn_t fn);
    // The table is used in place and must stay valid; null unregisters it.
    void vx_comm_set_rx_fns(vx_comm_rx_fns_t* fns);

    // Decodes one message and hands it to the registered callback of its id.
    // Returns the callback's result, or the decoded length without one; -1 for
    // null data, an unknown id or a crash-dump answer (its data has nowhere to
    // go); -2 when the length is 0 or shorter than the message's layout.
    int vx_comm_handle_rx_raw(bool is_response, uint8_t* data, uint16_t length);

#ifdef __cplusplus
}
#endif
