#pragma once

#include "devices/vx_comm.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>

namespace kadenzo
{
// Frames outgoing sensor payloads as SysEx (header byte, 7-bit packing) and
// unpacks incoming frames, handing them to a data listener and, decoded as
// vx_comm answers, to the listeners. One per device entry.
class SysexHandler : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<SysexHandler>;

    static constexpr uint8_t headerByte = 0x66;
    static constexpr int maxPayload = 512;

    // The device side: sends one frame body and hears about missing answers.
    class MidiSysexSender
    {
    public:
        virtual ~MidiSysexSender() = default;
        // data is the frame body (header byte and packed bytes).
        virtual int sendSysex(const uint8_t* data, int length) = 0;
        virtual void onResponseTimeout() = 0;
    };

    // Receives every unpacked payload before it is decoded.
    class SysexDataListener
    {
    public:
        virtual ~SysexDataListener() = default;
        virtual void sysexDataReceived(void* context, const uint8_t* data, unsigned length) = 0;
    };

    // The vx_comm answers, one operation per message.
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void onHello(const hello_t&) {}
        virtual void onStatusStatic(const status_static_t&) {}
        virtual void onStatusDynamic(const status_dynamic_t&) {}
        virtual void onCrashDump(const uint8_t* /*data*/, int /*count*/) {}
        virtual void onPadConfigSet(uint8_t /*pad*/) {}
        virtual void onPadConfig(const pad_config_t&) {}
        virtual void onPadConfigList(uint16_t) {}
        virtual void onPadRemove(uint8_t /*pad*/) {}
        virtual void onKitConfigSet() {}
        virtual void onKitConfig(const kit_config_t&) {}
        virtual void onConfigHash(uint32_t) {}
        virtual void onConfigCommit() {}
        virtual void onConfigLoad() {}
        virtual void onEnterDfu() {}
        virtual void onReset() {}
        virtual void onDebug(uint32_t /*a*/, uint32_t /*b*/) {}
        virtual void onError(uint8_t /*code*/) {}
    };

    // `listed` is the owner's "still in the device list" flag; sending stops
    // once it is cleared.
    SysexHandler(MidiSysexSender& sender, const std::atomic<bool>& listed);

    void addListener(Listener* listener);
    void removeListener(Listener* listener);
    void setDataListener(SysexDataListener* listener, void* context);

    // Packs the payload behind the header byte and sends it while the owner
    // is listed. A negative length is returned unchanged; -1 when the owner is
    // no longer listed or the payload is longer than maxPayload. Any thread:
    // the frame is built in a buffer of the call.
    int sendSysex(const uint8_t* payload, int length);

    // The body of one incoming SysEx (without 0xF0 and 0xF7). Message thread.
    void handleIncomingSysex(const uint8_t* data, unsigned length);

    MidiSysexSender& getSender() noexcept { return sender; }

private:
    void dispatch(const vx_comm_msg_t& msg);
    template <typename Call> void callListeners(Call&& call);

    MidiSysexSender& sender;
    const std::atomic<bool>& listed;
    juce::Array<Listener*> listeners;
    SysexDataListener* dataListener = nullptr;
    void* dataContext = nullptr;
    // Unpacked incoming payload; used on the message thread only. One spare
    // byte takes the bits of a trailing partial byte.
    uint8_t scratch[maxPayload + 1] = {};
};
} // namespace kadenzo
