#pragma once

#include <array>

namespace kadenzo
{

// The native operations the app binds, one per export of the native
// library; each value is named exactly as its export. Listed in binding
// order.
enum class InteropSenderItem
{
    stopRequestingDevices,
    requestSensors,
    performHandshake,
    setSensorPlacement,
    setupDrumKit,
    setupDrumKitWithDevice,
    startBluetoothDiscovery,
    stopBluetoothDiscovery,
    prepareRecording,
    startRecording,
    stopRecording,
    playNote,
    connectToBluetoothSensor,
    disconnectToBluetoothSensor,
    connectToWindowsBluetoothSensor,
    disconnectToWindowsBluetoothSensor,
    loadInstruments,
    sendDrumKitAssignment,
    sendMidiFile,
    sendMusicFiles,
    playSong,
    pauseSong,
    stopSong,
    setSongPosition,
    setPlaybackSpeed,
    setSongSection,
    setVolume,
    sendAssignmentStarted,
    sendAssignmentStopped,
    sendMessage,
    updateDeviceInformation,
    sendSessionRequest,
    startFota,
    connectToRawBLE,
    setPedalPlayingStyle,
    setHaptics,
    setAlgorithm,
    setPedalDrumkitRole,
    setDrumKitPad,
    selectAudioSetup,
    requestAudioSettings,
    applicationMoveToBackground,
    applicationMoveToForeground,
};

constexpr int kInteropSenderItemCount = int(InteropSenderItem::applicationMoveToForeground) + 1;

// Every value, in binding order.
const std::array<InteropSenderItem, kInteropSenderItemCount>& allInteropSenderItems();

// The export name of an operation.
const char* exportName(InteropSenderItem item);

} // namespace kadenzo
