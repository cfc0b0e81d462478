#pragma once

// The control interface of the library's test build with virtual devices
// (kadenzo_library_virtual_devices): the same engine and exports as the
// shipped library, plus in-process MIDI ports with a plain electronic kit and
// a scripted second-generation sensor set behind them. Tests load the library
// through the bridge as usual, then find these functions in the same loaded
// library. Every function may be called from any thread; texts are copied.
// Included by C++ only.
#include <cstdint>

// Gives the library's device handler the virtual ports instead of the
// system's. Call once, after "setupComplete" and before any connection.
// 0 on success.
extern "C" int kadenzoVirtualPortsInstall();

// A plain electronic kit (notes on channel 10, no answers) offered as a port.
extern "C" int kadenzoVirtualKitAdd(const char* name, const char* identifier);
// A note-on of the kit; 0 when the library has the port open and took it.
extern "C" int kadenzoVirtualKitHit(const char* identifier, int note, int velocity);

// A scripted set (relay, two sticks) offered as a port; it answers the hello,
// the device-information request, the subscriptions and the firmware
// transfer as a set does. Its firmware answers come 20 ms late, as over the
// air: they leave through kadenzoVirtualSetAdvance or with the set's next
// received message.
extern "C" int kadenzoVirtualSetAdd(const char* name, const char* identifier);
// Sends the set's answers that are due by the wall clock.
extern "C" int kadenzoVirtualSetAdvance(const char* identifier);
// One payload of the set, sent unasked; 0 when the library took it.
extern "C" int kadenzoVirtualSetSend(const char* identifier, const uint8_t* payload, int length);
// The payloads the set has received whose first byte is `firstByte`: copies
// the one at `index` (in arrival order) into `buffer` and returns its length
// (at most `capacity` bytes are copied); -1 when there is no such payload.
extern "C" int kadenzoVirtualSetReceived(const char* identifier, uint8_t firstByte, int index,
                                         uint8_t* buffer, int capacity);
