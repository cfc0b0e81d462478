// The library's flat C interface. Every operation copies its arguments here,
// on the caller's thread (texts and byte buffers included, so the caller may
// free them at once), and runs on the message thread against the controller.
#include "interface/export.h"
#include "interface/export_copies.h"
#include "interface/interface_state.h"
#include "interface/user_action_handler.h"

#include <cstring>

using kadenzo::postOperation;
using kadenzo::UserActionHandler;

namespace
{
// Turns a null pointer into an empty string, so the text parameters below may be null. Other text
// must be zero-terminated UTF-8, because no length is passed along. The returned string owns its
// characters, which lets a lambda carry it to the message thread.
juce::String copyText(const char* text)
{
    return text != nullptr ? juce::String::fromUTF8(text) : juce::String();
}
} // namespace

// Looks up the runtime's post function by name and stores it for EventMessage. Returns -1 for a
// null table or a different major version and leaves the stored entry as it was. A table without
// the function still gives 0 but stores null, and events are then dropped.
KADENZO_EXPORT int64_t InitializeLumoApi(const LumoApi* api)
{
    if (api == nullptr || api->major != LUMO_API_MAJOR_VERSION)
        return -1;
    Lumo_PostCObject_Type found = nullptr;
    // The table ends at the entry whose name is null, and the first match wins.
    for (auto* entry = api->functions; entry != nullptr && entry->name != nullptr; ++entry)
    {
        if (std::strcmp(entry->name, LUMO_POST_COBJECT_NAME) == 0)
        {
            // The table holds generic function pointers, so the entry needs its real signature
            // back before it can be called.
            found = reinterpret_cast<Lumo_PostCObject_Type>(entry->function);
            break;
        }
    }
    kadenzo::interfaceState().postEntry = found;
    return 0;
}

// Has to come before the operations below, which are dropped until the controller exists. The
// controller is created later on the message thread, so a call made right after this one can still
// be lost; the "setupComplete" event marks the point from which operations are accepted.
KADENZO_EXPORT void SetLumoApiMessagePort(int64_t port)
{
    kadenzo::startMessagingOnPort(port);
}

// Kit and instruments

KADENZO_EXPORT void setupDrumKit(const char* kit)
{
    // The capture runs copyText before postOperation() is entered, so the copy is made even when
    // the operation is then dropped. Capturing the raw pointer would leave it dangling once the
    // caller frees the text.
    postOperation([kit = copyText(kit)](UserActionHandler& c) { c.setupDrumKit(kit); });
}

KADENZO_EXPORT void setupDrumKitWithDevice(const char* kit, const char* sensorId)
{
    postOperation([kit = copyText(kit), id = copyText(sensorId)](UserActionHandler& c)
                  { c.setupDrumKitWithDevice(kit, id); });
}

KADENZO_EXPORT void loadInstruments(const char* instruments)
{
    postOperation([list = copyText(instruments)](UserActionHandler& c) { c.loadInstruments(list); });
}

KADENZO_EXPORT void playNote(int note)
{
    // The note is passed on as given; no range is checked on this side.
    postOperation([note](UserActionHandler& c) { c.playNote(note); });
}

KADENZO_EXPORT void sendDrumKitAssignment(const char* assignments)
{
    postOperation([text = copyText(assignments)](UserActionHandler& c) { c.sendDrumKitAssignment(text); });
}

KADENZO_EXPORT void sendAssignmentStarted(int note)
{
    postOperation([note](UserActionHandler& c) { c.sendAssignmentStarted(note); });
}

KADENZO_EXPORT void sendAssignmentStopped()
{
    postOperation([](UserActionHandler& c) { c.sendAssignmentStopped(); });
}

// Song

KADENZO_EXPORT void sendMidiFile(const char* bytes, int length)
{
    // A MIDI file contains zero bytes, so it needs an explicit length; copyText would stop at the
    // first of them.
    postOperation([data = kadenzo::copyBytes(bytes, length)](UserActionHandler& c) { c.sendMidiFile(data); });
}

KADENZO_EXPORT void sendMusicFiles(const char* vocals, int vocalsLength, const char* instrumentals,
                                   int instrumentalsLength, int preview)
{
    // Both tracks travel in one operation, so the controller gets them together and no other
    // operation can run in between.
    postOperation([v = kadenzo::copyBytes(vocals, vocalsLength),
                   i = kadenzo::copyBytes(instrumentals, instrumentalsLength), preview](UserActionHandler& c)
                  { c.sendMusicFiles(v, i, preview); });
}

// Like the other transport calls, this returns before the controller acts, so its return says
// nothing about whether playback has changed.
KADENZO_EXPORT void playSong()
{
    postOperation([](UserActionHandler& c) { c.playSong(); });
}

KADENZO_EXPORT void pauseSong()
{
    postOperation([](UserActionHandler& c) { c.pauseSong(); });
}

KADENZO_EXPORT void stopSong()
{
    postOperation([](UserActionHandler& c) { c.stopSong(); });
}

KADENZO_EXPORT void stopSongWithFadeOut(int factor)
{
    postOperation([factor](UserActionHandler& c) { c.stopSongWithFadeOut(factor); });
}

KADENZO_EXPORT void startTutorialCrossFade()
{
    postOperation([](UserActionHandler& c) { c.startTutorialCrossFade(); });
}

KADENZO_EXPORT void setSongPosition(double seconds)
{
    postOperation([seconds](UserActionHandler& c) { c.setSongPosition(seconds); });
}

KADENZO_EXPORT void setSongSection(double start, double length)
{
    postOperation([start, length](UserActionHandler& c) { c.setSongSection(start, length); });
}

KADENZO_EXPORT void setPlaybackSpeed(double speed)
{
    postOperation([speed](UserActionHandler& c) { c.setPlaybackSpeed(speed); });
}

KADENZO_EXPORT void setVolume(int channel, double level)
{
    postOperation([channel, level](UserActionHandler& c) { c.setVolume(channel, level); });
}

// Devices

KADENZO_EXPORT void startBluetoothDiscovery()
{
    // The call goes to the controller's method through c, not back to this function of the same
    // name. The controller posts the current inputs at once and then starts a 1000 ms timer,
    // unless one is already running.
    postOperation([](UserActionHandler& c) { c.startBluetoothDiscovery(); });
}

KADENZO_EXPORT void stopBluetoothDiscovery()
{
    postOperation([](UserActionHandler& c) { c.stopBluetoothDiscovery(); });
}

KADENZO_EXPORT void connectToWindowsBluetoothSensor(const char* name, const char* identifier)
{
    postOperation([n = copyText(name), id = copyText(identifier)](UserActionHandler& c)
                  { c.connectToWindowsBluetoothSensor(n, id); });
}

KADENZO_EXPORT void disconnectToWindowsBluetoothSensor(const char* name, const char* identifier)
{
    postOperation([n = copyText(name), id = copyText(identifier)](UserActionHandler& c)
                  { c.disconnectToWindowsBluetoothSensor(n, id); });
}

KADENZO_EXPORT void connectToRawBLE()
{
    postOperation([](UserActionHandler& c) { c.connectToRawBLE(); });
}

KADENZO_EXPORT void stopRequestingDevices()
{
    // The controller answers with "handleDevicesEmpty" when it holds no device and posts nothing
    // otherwise.
    postOperation([](UserActionHandler& c) { c.stopRequestingDevices(); });
}

KADENZO_EXPORT void updateDeviceInformation()
{
    postOperation([](UserActionHandler& c) { c.updateDeviceInformation(); });
}

// Neither the text nor the length is read.
KADENZO_EXPORT void sendMessage(const char*, int)
{
    // The reply is a log event that names the first connected device or says that there is none.
    postOperation([](UserActionHandler& c) { c.sendMessage(); });
}

// Sensor settings

KADENZO_EXPORT void setSensorPlacement(int isFoot, const char* sensorId)
{
    postOperation([isFoot, id = copyText(sensorId)](UserActionHandler& c)
                  { c.setSensorPlacement(isFoot, id); });
}

KADENZO_EXPORT void setHaptics(int level)
{
    postOperation([level](UserActionHandler& c) { c.setHaptics(level); });
}

KADENZO_EXPORT void setPedalPlayingStyle(bool heelUp, int a, int b, int c3)
{
    // The default capture copies the four arguments. Capturing by reference would point into a
    // frame that has already returned when the work runs. Inside the lambda c is the controller,
    // which is why the last number must have another name.
    postOperation([=](UserActionHandler& c) { c.setPedalPlayingStyle(heelUp, a, b, c3); });
}

KADENZO_EXPORT void setPedalDrumkitRole(int role, int pedal)
{
    postOperation([role, pedal](UserActionHandler& c) { c.setPedalDrumkitRole(role, pedal); });
}

KADENZO_EXPORT void setAlgorithm(int algorithm)
{
    postOperation([algorithm](UserActionHandler& c) { c.setAlgorithm(algorithm); });
}

KADENZO_EXPORT void setDrumKitPad(int pad, int v2, int v3, int v4, int v5, int v6, int v7, int v8, int v9,
                                  int v10, int v11, int v12, int v13, bool flag)
{
    // Packs the numbers in parameter order, so values[0] is v2 and values[11] is v13. The pad and
    // the flag travel separately.
    const std::array<int, 12> values{v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12, v13};
    postOperation([pad, values, flag](UserActionHandler& c) { c.setDrumKitPad(pad, values, flag); });
}

// The length is unsigned, so a caller's -1 arrives as 4294967295; the capped copy keeps that many
// bytes from being read.
KADENZO_EXPORT void sendSessionRequest(const uint8_t* data, unsigned length)
{
    postOperation([bytes = kadenzo::copySessionRequest(data, length)](UserActionHandler& c)
                  { c.sendSessionRequest(bytes); });
}

KADENZO_EXPORT void startFota(const uint8_t* image, unsigned length, int firmwareType, int version)
{
    // Returns before the update has begun. Progress and outcome reach the app module as
    // "fotaProgress" and "fotaResult" events.
    postOperation([bytes = kadenzo::copyFirmwareImage(image, length), firmwareType,
                   version](UserActionHandler& c) { c.startFota(bytes, firmwareType, version); });
}

// Audio device, recording and application state

KADENZO_EXPORT void requestAudioSettings()
{
    postOperation([](UserActionHandler& c) { c.requestAudioSettings(); });
}

KADENZO_EXPORT void selectAudioSetup(int bufferSize, const char* outputDeviceName)
{
    postOperation([bufferSize, name = copyText(outputDeviceName)](UserActionHandler& c)
                  { c.selectAudioSetup(bufferSize, name); });
}

KADENZO_EXPORT void prepareRecording()
{
    // Preparing, starting and stopping are separate entries in the same message queue, so calls
    // made in a row from one thread reach the controller in that order.
    postOperation([](UserActionHandler& c) { c.prepareRecording(); });
}

KADENZO_EXPORT void startRecording()
{
    postOperation([](UserActionHandler& c) { c.startRecording(); });
}

KADENZO_EXPORT void stopRecording()
{
    postOperation([](UserActionHandler& c) { c.stopRecording(); });
}

KADENZO_EXPORT void applicationMoveToBackground()
{
    postOperation([](UserActionHandler& c) { c.applicationMoveToBackground(); });
}

KADENZO_EXPORT void applicationMoveToForeground()
{
    postOperation([](UserActionHandler& c) { c.applicationMoveToForeground(); });
}

// Accepted and ignored, ready or not.

namespace
{
// Gives the entry points below a body that touches no state and queues nothing, while a host that
// looks them up by name still finds them.
void ignoredOperation() {}
} // namespace

KADENZO_EXPORT void requestSensors()
{
    ignoredOperation();
}

KADENZO_EXPORT void performHandshake()
{
    ignoredOperation();
}

// The pointer is neither copied nor read, so its value does not matter.
KADENZO_EXPORT void connectToBluetoothSensor(const char*)
{
    ignoredOperation();
}

KADENZO_EXPORT void disconnectToBluetoothSensor(const char*)
{
    ignoredOperation();
}
