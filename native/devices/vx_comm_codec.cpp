/*
 * Turns message records into bytes and back: an id byte, then a payload whose layout depends on
 * the id and on whether it is a request or an answer, with multi-byte numbers most significant
 * byte first. encode pushes the fields through a Writer that remembers when one did not fit.
 * decode instead compares the length with layoutSize up front, so its Reader runs without checks.
 * The field order is thus written down in both directions and the byte counts once more in
 * layoutSize, and a layout change has to keep all of them in step.
 */
#include "devices/vx_comm_codec.h"

#include <cstring>

namespace kadenzo::vxcomm
{
namespace
{
// Appends fields to a bounded buffer; every field checks the room first.
class Writer
{
public:
    Writer(uint8_t* out, size_t capacity) : out(out), capacity(capacity) {}

    void u8(uint8_t v)
    {
        if (!room(1))
            return;
        out[pos++] = v;
    }
    // Room for both bytes is checked at once, so a number is never half written. 0x1234 goes out
    // as 0x12, 0x34.
    void u16(uint16_t v)
    {
        if (!room(2))
            return;
        out[pos++] = uint8_t(v >> 8);
        out[pos++] = uint8_t(v);
    }
    void u32(uint32_t v)
    {
        if (!room(4))
            return;
        for (int shift = 24; shift >= 0; shift -= 8)
            out[pos++] = uint8_t(v >> shift);
    }
    void bytes(const void* src, size_t n)
    {
        // An empty field leaves before memcpy, so a crash dump of length 0 may come with a null
        // pointer.
        if (n == 0 || !room(n))
            return;
        std::memcpy(out + pos, src, n);
        pos += n;
    }
    int result() const { return overflow ? kTooShort : int(pos); }

private:
    // Overflow is sticky: with 3 bytes left a 4-byte field fails, and a 1-byte field after it is
    // refused too, so later fields never close up over a gap. pos never passes capacity, which
    // keeps the subtraction from wrapping.
    bool room(size_t n)
    {
        if (overflow || capacity - pos < n)
            overflow = true;
        return !overflow;
    }
    uint8_t* out;
    size_t capacity;
    size_t pos = 0;
    bool overflow = false;
};

// Reads fields from a buffer whose length was checked against the layout.
class Reader
{
public:
    explicit Reader(const uint8_t* in) : in(in) {}
    uint8_t u8() { return in[pos++]; }
    uint16_t u16()
    {
        uint16_t v = uint16_t((in[pos] << 8) | in[pos + 1]);
        pos += 2;
        return v;
    }
    uint32_t u32()
    {
        // The bytes are widened before the shift because a plain uint8_t promotes to int, where
        // 0x80 << 24 does not fit.
        uint32_t v = (uint32_t(in[pos]) << 24) | (uint32_t(in[pos + 1]) << 16) |
                     (uint32_t(in[pos + 2]) << 8) | uint32_t(in[pos + 3]);
        pos += 4;
        return v;
    }
    void bytes(void* dst, size_t n)
    {
        std::memcpy(dst, in + pos, n);
        pos += n;
    }
    const uint8_t* here() const { return in + pos; }
    // Counts from behind the id byte, where decode starts the reader; decode adds that 1 back for
    // its result.
    size_t position() const { return pos; }

private:
    const uint8_t* in;
    size_t pos = 0;
};

// Goes field by field rather than copying the struct, which fixes the byte order of side_notes and
// leaves out padding. The 15 bytes up to blue plus name and reserved2 have to add up to
// VX_COMM_PAD_CONFIG_SIZE, the only length decode checks before readPad.
void writePad(Writer& w, const pad_config_t& p)
{
    w.u8(p.pad);
    w.u8(p.yaw_min);
    w.u8(p.yaw_max);
    w.u8(p.pitch_min);
    w.u8(p.pitch_max);
    w.u8(p.note);
    w.u16(p.side_notes);
    w.u8(p.reserved0);
    w.u8(p.cc_pitch);
    w.u8(p.reserved1);
    w.u8(p.row_index);
    w.u8(p.red);
    w.u8(p.green);
    w.u8(p.blue);
    w.bytes(p.name, sizeof p.name);
    w.bytes(p.reserved2, sizeof p.reserved2);
}

// Mirrors writePad's order exactly. The reserved fields are kept too, so a configuration that is
// read and written back stays the same. name is copied at full width and gets no terminator here.
void readPad(Reader& r, pad_config_t& p)
{
    p.pad = r.u8();
    p.yaw_min = r.u8();
    p.yaw_max = r.u8();
    p.pitch_min = r.u8();
    p.pitch_max = r.u8();
    p.note = r.u8();
    p.side_notes = r.u16();
    p.reserved0 = r.u8();
    p.cc_pitch = r.u8();
    p.reserved1 = r.u8();
    p.row_index = r.u8();
    p.red = r.u8();
    p.green = r.u8();
    p.blue = r.u8();
    r.bytes(p.name, sizeof p.name);
    r.bytes(p.reserved2, sizeof p.reserved2);
}

void writeKit(Writer& w, const kit_config_t& k)
{
    w.bytes(k.bytes, sizeof k.bytes);
    w.u16(k.value16);
    w.bytes(k.settings, sizeof k.settings);
    w.bytes(k.name, sizeof k.name);
    w.u32(k.value32);
}

// Mirrors writeKit; the bytes taken here have to match VX_COMM_KIT_CONFIG_SIZE, since the reader
// itself does not stop at the end of the data.
void readKit(Reader& r, kit_config_t& k)
{
    r.bytes(k.bytes, sizeof k.bytes);
    k.value16 = r.u16();
    r.bytes(k.settings, sizeof k.settings);
    r.bytes(k.name, sizeof k.name);
    k.value32 = r.u32();
}

// Number of bytes behind the id, per direction; -1 for an unknown id. The
// crash-dump answer gives its fixed part (the length field) only.
int layoutSize(uint8_t id, bool isResponse)
{
    // These counts are what keeps decode inside its buffer: each has to cover what the matching
    // case there reads. A hash answer is 4 for its one u32, a debug message 8 for its two.
    switch (id)
    {
    case VX_COMM_MSG_HELLO:
        return isResponse ? 5 : 4;
    case VX_COMM_MSG_STATUS_STATIC:
        return isResponse ? 8 : 0;
    case VX_COMM_MSG_STATUS_DYNAMIC:
        return isResponse ? 10 : 0;
    case VX_COMM_MSG_CRASH_DUMP:
        return isResponse ? 2 : 0;
    case VX_COMM_MSG_PAD_CONFIG_SET:
        return isResponse ? 1 : VX_COMM_PAD_CONFIG_SIZE;
    case VX_COMM_MSG_PAD_CONFIG_GET:
        return isResponse ? VX_COMM_PAD_CONFIG_SIZE : 1;
    case VX_COMM_MSG_PAD_REMOVE:
        return 1;
    case VX_COMM_MSG_PAD_CONFIG_LIST:
        return isResponse ? 2 : 0;
    case VX_COMM_MSG_KIT_CONFIG_SET:
        return isResponse ? 0 : VX_COMM_KIT_CONFIG_SIZE;
    case VX_COMM_MSG_KIT_CONFIG_GET:
        return isResponse ? VX_COMM_KIT_CONFIG_SIZE : 0;
    case VX_COMM_MSG_CONFIG_HASH_GET:
        return isResponse ? 4 : 0;
    case VX_COMM_MSG_CONFIG_COMMIT:
    case VX_COMM_MSG_CONFIG_LOAD:
    case VX_COMM_MSG_ENTER_DFU:
    case VX_COMM_MSG_RESET:
        return 0;
    case VX_COMM_MSG_DEBUG:
        return 8;
    case VX_COMM_MSG_ERROR:
        return 1;
    default:
        return -1;
    }
}
} // namespace

bool isKnownId(uint8_t id)
{
    // Either direction would do, as an id in the table has a size of 0 or more both ways and an
    // unknown one gives -1 both ways.
    return layoutSize(id, false) >= 0;
}

int encode(bool isResponse, vx_comm_msg_t& msg, uint8_t* out, size_t capacity)
{
    // The range is tested before the cast, which would otherwise turn an id of 0x101 into 0x01 and
    // encode it as another message.
    if (msg.id > 0xFF || !isKnownId(uint8_t(msg.id)))
        return kInvalid;
    const auto id = uint8_t(msg.id);
    const auto& p = msg.payload;
    Writer w(out, capacity);
    w.u8(id);
    switch (id)
    {
    case VX_COMM_MSG_HELLO:
        w.bytes(p.hello.constant, sizeof p.hello.constant);
        if (isResponse)
            w.u8(p.hello.extra);
        break;
    case VX_COMM_MSG_STATUS_STATIC:
        if (isResponse)
        {
            w.bytes(p.status_static.sensor_id, sizeof p.status_static.sensor_id);
            w.u8(p.status_static.hardware);
            w.u8(p.status_static.firmware);
        }
        break;
    case VX_COMM_MSG_STATUS_DYNAMIC:
        if (isResponse)
        {
            w.bytes(p.status_dynamic.state, sizeof p.status_dynamic.state);
            for (uint16_t v : p.status_dynamic.values)
                w.u16(v);
            w.u8(uint8_t(p.status_dynamic.temperature));
        }
        break;
    case VX_COMM_MSG_CRASH_DUMP:
        if (isResponse)
        {
            // The id byte is already in out at this point, so the buffer's content means nothing
            // after a negative result.
            if (p.crash_dump.length > 0 && p.crash_dump.data == nullptr)
                return kInvalid;
            w.u16(p.crash_dump.length);
            w.bytes(p.crash_dump.data, p.crash_dump.length);
        }
        break;
    case VX_COMM_MSG_PAD_CONFIG_SET:
        if (isResponse)
            w.u8(p.value8);
        else
            writePad(w, p.pad_config);
        break;
    case VX_COMM_MSG_PAD_CONFIG_GET:
        if (isResponse)
            writePad(w, p.pad_config);
        else
            w.u8(p.value8);
        break;
    case VX_COMM_MSG_PAD_REMOVE:
    case VX_COMM_MSG_ERROR:
        w.u8(p.value8);
        break;
    case VX_COMM_MSG_PAD_CONFIG_LIST:
        if (isResponse)
            w.u16(p.value16);
        break;
    // The answer to a kit set is the bare id, whereas the answer to a pad set carries one byte.
    case VX_COMM_MSG_KIT_CONFIG_SET:
        if (!isResponse)
            writeKit(w, p.kit_config);
        break;
    case VX_COMM_MSG_KIT_CONFIG_GET:
        if (isResponse)
            writeKit(w, p.kit_config);
        break;
    case VX_COMM_MSG_CONFIG_HASH_GET:
        if (isResponse)
            w.u32(p.value32);
        break;
    case VX_COMM_MSG_DEBUG:
        w.u32(p.debug.a);
        w.u32(p.debug.b);
        break;
    default:
        break;
    }
    return w.result();
}

int decode(bool isResponse, const uint8_t* data, size_t length, vx_comm_msg_t& msg)
{
    if (data == nullptr)
        return kInvalid;
    if (length == 0)
        return kTooShort;
    const uint8_t id = data[0];
    const int fixed = layoutSize(id, isResponse);
    if (fixed < 0)
        return kInvalid;
    // Only a shortage is an error. A hash answer needs 1 + 4 bytes: 4 give kTooShort, while 8 are
    // accepted and the result 5 tells the caller where the message ended.
    if (length < size_t(1 + fixed))
        return kTooShort;

    // Cleared only after the checks above, so their failures leave msg as it was. Fields that this
    // id or direction does not carry read as zero.
    std::memset(&msg, 0, sizeof msg);
    msg.id = id;
    auto& p = msg.payload;
    Reader r(data + 1);
    switch (id)
    {
    case VX_COMM_MSG_HELLO:
        r.bytes(p.hello.constant, sizeof p.hello.constant);
        if (isResponse)
            p.hello.extra = r.u8();
        break;
    case VX_COMM_MSG_STATUS_STATIC:
        if (isResponse)
        {
            r.bytes(p.status_static.sensor_id, sizeof p.status_static.sensor_id);
            p.status_static.hardware = r.u8();
            p.status_static.firmware = r.u8();
        }
        break;
    case VX_COMM_MSG_STATUS_DYNAMIC:
        if (isResponse)
        {
            r.bytes(p.status_dynamic.state, sizeof p.status_dynamic.state);
            for (auto& v : p.status_dynamic.values)
                v = r.u16();
            // The byte is taken as two's complement: 0xF6 becomes -10.
            p.status_dynamic.temperature = int8_t(r.u8());
        }
        break;
    case VX_COMM_MSG_CRASH_DUMP:
        if (isResponse)
        {
            p.crash_dump.length = r.u16();
            // The size check covered the length field only, so the dump itself is checked here.
            // The subtraction cannot wrap, as at least 3 bytes are present. With 10 bytes in all 7
            // remain: a dump of 7 returns 10, one of 8 is too short.
            if (length - 1 - r.position() < p.crash_dump.length)
                return kTooShort;
            // Nothing is copied, so data has to outlive every use of this pointer.
            p.crash_dump.data = const_cast<uint8_t*>(r.here());
            return int(1 + r.position() + p.crash_dump.length);
        }
        break;
    case VX_COMM_MSG_PAD_CONFIG_SET:
        if (isResponse)
            p.value8 = r.u8();
        else
            readPad(r, p.pad_config);
        break;
    case VX_COMM_MSG_PAD_CONFIG_GET:
        if (isResponse)
            readPad(r, p.pad_config);
        else
            p.value8 = r.u8();
        break;
    case VX_COMM_MSG_PAD_REMOVE:
    case VX_COMM_MSG_ERROR:
        p.value8 = r.u8();
        break;
    case VX_COMM_MSG_PAD_CONFIG_LIST:
        if (isResponse)
            p.value16 = r.u16();
        break;
    case VX_COMM_MSG_KIT_CONFIG_SET:
        if (!isResponse)
            readKit(r, p.kit_config);
        break;
    case VX_COMM_MSG_KIT_CONFIG_GET:
        if (isResponse)
            readKit(r, p.kit_config);
        break;
    case VX_COMM_MSG_CONFIG_HASH_GET:
        if (isResponse)
            p.value32 = r.u32();
        break;
    case VX_COMM_MSG_DEBUG:
        p.debug.a = r.u32();
        p.debug.b = r.u32();
        break;
    // Ids without a payload, such as commit or reset, end up here with nothing read and return 1.
    default:
        break;
    }
    return int(1 + r.position());
}
} // namespace kadenzo::vxcomm
