/*
 * Carries payloads both ways between their plain 8-bit form and SysEx frame bodies. Outgoing bytes
 * are packed behind the header byte in a stack buffer and go to the sender. Incoming bodies are
 * checked, unpacked into the shared scratch buffer, shown raw to the single data listener, then
 * decoded and dispatched to the listeners by message id.
 */
#include "devices/sysex_handler.h"

#include "devices/sysex_packing.h"
#include "devices/vx_comm_codec.h"

namespace kadenzo
{
SysexHandler::SysexHandler(MidiSysexSender& s, const std::atomic<bool>& l) : sender(s), listed(l) {}

void SysexHandler::addListener(Listener* listener)
{
    listeners.addIfNotAlreadyThere(listener);
}

void SysexHandler::removeListener(Listener* listener)
{
    listeners.removeFirstMatchingValue(listener);
}

// There is one slot, so a later call replaces the earlier listener, and null switches the raw
// delivery off. The context is handed back unchanged with each payload.
void SysexHandler::setDataListener(SysexDataListener* listener, void* context)
{
    dataListener = listener;
    dataContext = context;
}

int SysexHandler::sendSysex(const uint8_t* payload, int length)
{
    // A length of zero is allowed and sends the header byte alone.
    if (length < 0)
        return length;
    if (length > maxPayload || (length > 0 && payload == nullptr))
        return -1;
    uint8_t frame[1 + sysex::packedSize(maxPayload)];
    frame[0] = headerByte;
    const int packed = pack_8bit_to_sysex(frame + 1, payload, unsigned(length));
    // The flag is read after packing, as late as possible before the send.
    if (!listed.load())
        return -1;
    return sender.sendSysex(frame, packed + 1);
}

void SysexHandler::handleIncomingSysex(const uint8_t* data, unsigned length)
{
    if (data == nullptr || length < 2 || data[0] != headerByte)
        return;
    const unsigned packed = length - 1;
    // Keeps the unpacked bytes within scratch. 586 packed bytes yield 512 whole bytes plus a
    // partial one, which fills all 513; 587 would yield 513 whole bytes and are refused.
    if (size_t(packed) * 7 / 8 > size_t(maxPayload))
        return;
    const int n = unpack_sysex_to_8bit(scratch, data + 1, packed);
    if (n <= 0)
        return;
    if (dataListener != nullptr)
        dataListener->sysexDataReceived(dataContext, scratch, unsigned(n));

    vx_comm_msg_t msg;
    const int decoded = vxcomm::decode(true, scratch, size_t(n), msg);
    if (decoded == vxcomm::kInvalid)
    {
        // An invalid payload is reported as error 0xFF, while other negative results are dropped
        // silently. The data listener has already had the bytes in both cases.
        callListeners([](Listener& l) { l.onError(0xFF); });
        return;
    }
    if (decoded < 0)
        return;
    dispatch(msg);
}

template <typename Call> void SysexHandler::callListeners(Call&& call)
{
    // Runs from the end so that a listener may remove itself during its call without another being
    // skipped. The index is clamped again before each call because the list may have shrunk
    // further: if the last of three listeners removes all of them, the index becomes -1 and the
    // loop ends.
    for (int i = listeners.size(); --i >= 0;)
    {
        i = juce::jmin(i, listeners.size() - 1);
        if (i < 0)
            break;
        call(*listeners.getUnchecked(i));
    }
}

void SysexHandler::dispatch(const vx_comm_msg_t& msg)
{
    const auto& p = msg.payload;
    // The id decides which payload member is valid to read; an id without a case is ignored.
    switch (msg.id)
    {
    case VX_COMM_MSG_HELLO:
        return callListeners([&](Listener& l) { l.onHello(p.hello); });
    case VX_COMM_MSG_STATUS_STATIC:
        return callListeners([&](Listener& l) { l.onStatusStatic(p.status_static); });
    case VX_COMM_MSG_STATUS_DYNAMIC:
        return callListeners([&](Listener& l) { l.onStatusDynamic(p.status_dynamic); });
    case VX_COMM_MSG_CRASH_DUMP:
        return callListeners([&](Listener& l) { l.onCrashDump(p.crash_dump.data, p.crash_dump.length); });
    case VX_COMM_MSG_PAD_CONFIG_SET:
        return callListeners([&](Listener& l) { l.onPadConfigSet(p.value8); });
    case VX_COMM_MSG_PAD_CONFIG_GET:
        return callListeners([&](Listener& l) { l.onPadConfig(p.pad_config); });
    case VX_COMM_MSG_PAD_CONFIG_LIST:
        return callListeners([&](Listener& l) { l.onPadConfigList(p.value16); });
    case VX_COMM_MSG_PAD_REMOVE:
        return callListeners([&](Listener& l) { l.onPadRemove(p.value8); });
    case VX_COMM_MSG_KIT_CONFIG_SET:
        return callListeners([](Listener& l) { l.onKitConfigSet(); });
    case VX_COMM_MSG_KIT_CONFIG_GET:
        return callListeners([&](Listener& l) { l.onKitConfig(p.kit_config); });
    case VX_COMM_MSG_CONFIG_HASH_GET:
        return callListeners([&](Listener& l) { l.onConfigHash(p.value32); });
    case VX_COMM_MSG_CONFIG_COMMIT:
        return callListeners([](Listener& l) { l.onConfigCommit(); });
    case VX_COMM_MSG_CONFIG_LOAD:
        return callListeners([](Listener& l) { l.onConfigLoad(); });
    case VX_COMM_MSG_ENTER_DFU:
        return callListeners([](Listener& l) { l.onEnterDfu(); });
    case VX_COMM_MSG_RESET:
        return callListeners([](Listener& l) { l.onReset(); });
    case VX_COMM_MSG_DEBUG:
        return callListeners([&](Listener& l) { l.onDebug(p.debug.a, p.debug.b); });
    case VX_COMM_MSG_ERROR:
        return callListeners([&](Listener& l) { l.onError(p.value8); });
    default:
        return;
    }
}
} // namespace kadenzo
