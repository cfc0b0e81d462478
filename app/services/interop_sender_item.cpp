/*
 * Ties the enum of native operations to the export names looked up in the library. Enum values
 * serve directly as array indexes, both for the name table and for the list of all items.
 */
#include "services/interop_sender_item.h"

namespace kadenzo
{

namespace
{
// Indexed by enum value, so the order must match InteropSenderItem exactly: value 2 has to be
// "performHandshake". A surplus name fails to compile, but a missing one leaves a null pointer at
// the end.
const char* const kExportNames[kInteropSenderItemCount] = {
    "stopRequestingDevices",
    "requestSensors",
    "performHandshake",
    "setSensorPlacement",
    "setupDrumKit",
    "setupDrumKitWithDevice",
    "startBluetoothDiscovery",
    "stopBluetoothDiscovery",
    "prepareRecording",
    "startRecording",
    "stopRecording",
    "playNote",
    "connectToBluetoothSensor",
    "disconnectToBluetoothSensor",
    "connectToWindowsBluetoothSensor",
    "disconnectToWindowsBluetoothSensor",
    "loadInstruments",
    "sendDrumKitAssignment",
    "sendMidiFile",
    "sendMusicFiles",
    "playSong",
    "pauseSong",
    "stopSong",
    "setSongPosition",
    "setPlaybackSpeed",
    "setSongSection",
    "setVolume",
    "sendAssignmentStarted",
    "sendAssignmentStopped",
    "sendMessage",
    "updateDeviceInformation",
    "sendSessionRequest",
    "startFota",
    "connectToRawBLE",
    "setPedalPlayingStyle",
    "setHaptics",
    "setAlgorithm",
    "setPedalDrumkitRole",
    "setDrumKitPad",
    "selectAudioSetup",
    "requestAudioSettings",
    "applicationMoveToBackground",
    "applicationMoveToForeground",
};

std::array<InteropSenderItem, kInteropSenderItemCount> makeAll()
{
    std::array<InteropSenderItem, kInteropSenderItemCount> items{};
    for (int i = 0; i < kInteropSenderItemCount; ++i)
    {
        // The cast works because the enumerators run from 0 without gaps.
        items[std::size_t(i)] = InteropSenderItem(i);
    }
    return items;
}
} // namespace

const std::array<InteropSenderItem, kInteropSenderItemCount>& allInteropSenderItems()
{
    static const auto items = makeAll();
    return items;
}

const char* exportName(InteropSenderItem item)
{
    const int index = int(item);
    // A value cast from an out-of-range integer yields an empty name instead of a read past the
    // table.
    return index >= 0 && index < kInteropSenderItemCount ? kExportNames[index] : "";
}

} // namespace kadenzo
