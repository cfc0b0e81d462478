// Random SysEx bodies through a device's receive path: header check, unpack
// into the scratch buffer, vx_comm answer decoding and listener calls.
#include "devices/sysex_handler.h"

#include <vector>

namespace
{
// Accepts each frame and drops it, so the handler can run with no port behind it.
struct NullSender : kadenzo::SysexHandler::MidiSysexSender
{
    int sendSysex(const uint8_t*, int) override { return 0; }
    void onResponseTimeout() override {}
};

struct Reader : kadenzo::SysexHandler::Listener, kadenzo::SysexHandler::SysexDataListener
{
    void sysexDataReceived(void*, const uint8_t* data, unsigned length) override { touch(data, length); }
    void onCrashDump(const uint8_t* data, int count) override { touch(data, unsigned(count)); }
    // Reads the whole reported span, so a pointer or length that runs past its buffer becomes a
    // real bad read that a memory checker can catch.
    void touch(const uint8_t* data, unsigned length)
    {
        for (unsigned i = 0; i < length; ++i)
            sum += data[i];
    }
    unsigned sum = 0;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    NullSender sender;
    std::atomic<bool> listed{true};
    Reader reader;
    kadenzo::SysexHandler::Ptr handler = new kadenzo::SysexHandler(sender, listed);
    handler->addListener(&reader);
    handler->setDataListener(&reader, nullptr);
    // The heap copy is exactly as long as the input, which puts a read beyond the message outside
    // the allocation instead of into spare room.
    std::vector<uint8_t> copy(data, data + size);
    handler->handleIncomingSysex(copy.data(), unsigned(size));
    return 0;
}
