#pragma once

#include "virtual_devices.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace kadenzo::test
{

// The control interface of the library's test build with virtual devices,
// found in that library once the bridge has loaded it: a plain kit and the
// scripted second-generation set behind in-process MIDI ports.
// Test thread only.
class VirtualDevicesClient
{
public:
    using Bytes = std::vector<std::uint8_t>;

    // Looks the functions up in the already loaded library at `libraryPath`.
    explicit VirtualDevicesClient(const QString& libraryPath);
    ~VirtualDevicesClient();
    VirtualDevicesClient(const VirtualDevicesClient&) = delete;
    VirtualDevicesClient& operator=(const VirtualDevicesClient&) = delete;

    // Whether the library is loaded and has every control function.
    bool isBound() const { return m_bound; }

    // The library's device handler on the virtual ports (once, before any
    // connection).
    bool installPorts();
    bool addKit(const QString& name, const QString& identifier);
    bool hitKit(const QString& identifier, int note, int velocity);
    bool addSet(const QString& name, const QString& identifier);
    // Sends the set's answers that are due (its firmware answers come late).
    bool advanceSet(const QString& identifier);
    // A payload of the set, sent unasked.
    bool sendFromSet(const QString& identifier, const Bytes& payload);
    // What the set has received with that first byte, in arrival order.
    std::vector<Bytes> receivedBySet(const QString& identifier, std::uint8_t firstByte);

private:
    void* m_handle = nullptr;
    bool m_bound = false;
    // Typed by the declarations of the control interface.
    decltype(&kadenzoVirtualPortsInstall) m_install = nullptr;
    decltype(&kadenzoVirtualKitAdd) m_addKit = nullptr;
    decltype(&kadenzoVirtualKitHit) m_hitKit = nullptr;
    decltype(&kadenzoVirtualSetAdd) m_addSet = nullptr;
    decltype(&kadenzoVirtualSetAdvance) m_advance = nullptr;
    decltype(&kadenzoVirtualSetSend) m_send = nullptr;
    decltype(&kadenzoVirtualSetReceived) m_received = nullptr;
};

} // namespace kadenzo::test
