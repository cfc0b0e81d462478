#pragma once

#include "devices/virtual_midi_port_system.h"
#include "devices/vx_comm.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace kadenzo::test
{
// A first-generation sensor on a virtual port: answers the hello with the
// handshake constant and every configuration request with its vx_comm
// answer, reports hover states, and can go silent.
class Vx1Simulator
{
public:
    Vx1Simulator(VirtualMidiPortSystem& ports, const juce::String& name, const juce::String& identifier);
    // Stops answering before it goes: the port outlives the simulator and the
    // handler's thread keeps polling a sensor it still knows.
    ~Vx1Simulator();

    void setSensorId(std::initializer_list<uint8_t> id);
    void setSilent(bool silent) { mute = silent; }
    void setBattery(uint8_t level) { battery = level; }
    // The kit configuration the sensor reports (placed on a foot by default).
    void setKitConfig(const kit_config_t& config);

    // A debug answer carrying a hover report.
    bool sendHover(int lowByte, int pad);
    // Any answer, sent unasked.
    bool sendAnswer(vx_comm_msg_t msg);

    // Ids of the requests received, in order.
    std::vector<uint8_t> requests() const;
    std::vector<juce::MidiMessage> received() const;

    VirtualMidiDevice& device() { return *port; }

    // Builds the SysEx frame of one vx_comm answer.
    static juce::MidiMessage frame(vx_comm_msg_t msg);

private:
    void onMessage(const juce::MidiMessage& message);

    VirtualMidiDevice::Ptr port;
    std::atomic<bool> mute{false};
    std::atomic<uint8_t> battery{80};
    uint8_t sensorId[6] = {0x01, 0x0A, 0xFF, 0x00, 0x10, 0x02};
    mutable std::mutex mutex;
    kit_config_t kitConfig = {{0, 0, 1, 0}, 0, {0, 0, 0, 0, 0, 0, 20}, 0, {}};
    std::vector<uint8_t> ids;
    std::vector<juce::MidiMessage> messages;
};
} // namespace kadenzo::test
