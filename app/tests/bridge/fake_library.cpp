// The fake native library: the exports of the real one, recording calls.
#include "fake_library_api.h"

#include <cstring>

// C linkage keeps the plain name, so dlsym finds "fake_reset" as written, and default visibility
// exports it even when the build hides symbols.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

using kadenzo::test::FakeCall;
using kadenzo::test::FakeValue;

namespace
{
// Everything the fake remembers between calls. The member defaults are also the state that
// fake_reset returns to.
struct FakeState
{
    std::vector<FakeCall> calls;
    int64_t initializeResult = 0;
    // Null until InitializeLumoApi finds the post entry in its table. Together with the port it
    // decides whether fake_post can deliver.
    Lumo_PostCObject_Type post = nullptr;
    Lumo_Port port = LUMO_ILLEGAL_PORT;
};

// The single instance is built on first use and lives as long as the loaded library. A reset
// assigns into it, so the address of its call list does not change.
FakeState& state()
{
    static FakeState instance;
    return instance;
}

// The overloads let the macros below write value(a) for whatever parameter type they are given.
// int, unsigned and int64_t all become Kind::integer, so a test compares the number and not its
// width.
FakeValue value(int v)
{
    return kadenzo::test::integerValue(v);
}

FakeValue value(unsigned v)
{
    return kadenzo::test::integerValue(v);
}

FakeValue value(int64_t v)
{
    return kadenzo::test::integerValue(v);
}

FakeValue value(double v)
{
    return kadenzo::test::realValue(v);
}

// Needed as its own overload: a bool would otherwise promote to int and be recorded as integer 1,
// which does not equal booleanValue(true).
FakeValue value(bool v)
{
    return kadenzo::test::booleanValue(v);
}

FakeValue value(const char* text)
{
    FakeValue v;
    // A null pointer keeps Kind::none, while an empty text becomes Kind::text with no bytes, so
    // tests can tell the two apart.
    if (text)
    {
        v = kadenzo::test::textValue(text);
    }
    return v;
}

// Copies by length and not up to a NUL, so zero bytes inside a buffer survive. With a length of
// zero or less `data` is not read and the value is empty. The long long parameter holds both int
// and unsigned lengths without changing their sign.
FakeValue bytes(const void* data, long long length)
{
    return kadenzo::test::bytesValue(
        length > 0 ? std::string(static_cast<const char*>(data), std::size_t(length)) : std::string());
}

// The values own their copies by now, so callers may free their buffers once the export returns.
// Appending can move earlier entries, so a reference to one FakeCall should not be held across
// further calls.
void record(const char* name, std::vector<FakeValue> values = {})
{
    state().calls.push_back(FakeCall{name, std::move(values)});
}
} // namespace

FAKE_EXPORT void fake_reset(int64_t initializeResult)
{
    // The assignment also clears initializeResult, so the new result has to be stored after it.
    // Posting stays off until the library is initialized and given a port again.
    state() = FakeState();
    state().initializeResult = initializeResult;
}

FAKE_EXPORT const std::vector<FakeCall>* fake_calls()
{
    // Points at the live list, not a snapshot: calls recorded later show up through the same
    // pointer.
    return &state().calls;
}

FAKE_EXPORT bool fake_post(Lumo_CObject* message)
{
    // The checks run left to right, so a missing post entry is never called. Otherwise the result
    // is whatever the post entry returns.
    return state().post && state().port != LUMO_ILLEGAL_PORT && state().post(state().port, message);
}

FAKE_EXPORT int64_t InitializeLumoApi(const LumoApi* api)
{
    record("InitializeLumoApi");
    // The call is already recorded here, so a refused initialization still shows in the list.
    // Returning early leaves the post entry null, and fake_post then answers false even if a port
    // is set later.
    if (state().initializeResult != 0)
    {
        return state().initializeResult;
    }
    // The table ends at the entry whose name is null. A null `api` or a null table skips the loop
    // and still returns 0, without a post entry.
    for (auto* entry = api ? api->functions : nullptr; entry && entry->name; ++entry)
    {
        if (std::strcmp(entry->name, LUMO_POST_COBJECT_NAME) == 0)
        {
            // The table holds its functions under a general pointer type, so the entry must be
            // cast back to the post signature before it can be called.
            state().post = reinterpret_cast<Lumo_PostCObject_Type>(entry->function);
        }
    }
    return 0;
}

FAKE_EXPORT void SetLumoApiMessagePort(int64_t port)
{
    record("SetLumoApiMessagePort", {value(port)});
    // Passing LUMO_ILLEGAL_PORT here switches posting off again.
    state().port = port;
}

// #name makes the recorded text from the exported name itself, so the two cannot drift apart.
#define FAKE_NO_ARGUMENTS(name)                                                                              \
    FAKE_EXPORT void name()                                                                                  \
    {                                                                                                        \
        record(#name);                                                                                       \
    }
// The parameter type picks the value() overload: playNote(38) is recorded as "playNote" with one
// integer value, 38.
#define FAKE_ONE_ARGUMENT(name, type)                                                                        \
    FAKE_EXPORT void name(type a)                                                                            \
    {                                                                                                        \
        record(#name, {value(a)});                                                                           \
    }
// The braces keep the values in parameter order, which the comparisons in tests depend on.
#define FAKE_TWO_ARGUMENTS(name, type1, type2)                                                               \
    FAKE_EXPORT void name(type1 a, type2 b)                                                                  \
    {                                                                                                        \
        record(#name, {value(a), value(b)});                                                                 \
    }

// The types must match those the bridge calls with. C linkage carries no parameter types, so a
// mismatch would still be found by name and then read its arguments wrongly.
FAKE_NO_ARGUMENTS(stopRequestingDevices)
FAKE_NO_ARGUMENTS(requestSensors)
FAKE_NO_ARGUMENTS(performHandshake)
FAKE_TWO_ARGUMENTS(setSensorPlacement, int, const char*)
FAKE_ONE_ARGUMENT(setupDrumKit, const char*)
FAKE_TWO_ARGUMENTS(setupDrumKitWithDevice, const char*, const char*)
FAKE_NO_ARGUMENTS(startBluetoothDiscovery)
FAKE_NO_ARGUMENTS(stopBluetoothDiscovery)
FAKE_NO_ARGUMENTS(prepareRecording)
FAKE_NO_ARGUMENTS(startRecording)
FAKE_NO_ARGUMENTS(stopRecording)
FAKE_ONE_ARGUMENT(playNote, int)
FAKE_ONE_ARGUMENT(connectToBluetoothSensor, const char*)
FAKE_ONE_ARGUMENT(disconnectToBluetoothSensor, const char*)
FAKE_TWO_ARGUMENTS(connectToWindowsBluetoothSensor, const char*, const char*)
FAKE_TWO_ARGUMENTS(disconnectToWindowsBluetoothSensor, const char*, const char*)
FAKE_ONE_ARGUMENT(loadInstruments, const char*)
FAKE_ONE_ARGUMENT(sendDrumKitAssignment, const char*)
FAKE_NO_ARGUMENTS(playSong)
FAKE_NO_ARGUMENTS(pauseSong)
FAKE_NO_ARGUMENTS(stopSong)
FAKE_ONE_ARGUMENT(setSongPosition, double)
FAKE_ONE_ARGUMENT(setPlaybackSpeed, double)
FAKE_TWO_ARGUMENTS(setSongSection, double, double)
FAKE_TWO_ARGUMENTS(setVolume, int, double)
FAKE_ONE_ARGUMENT(sendAssignmentStarted, int)
FAKE_NO_ARGUMENTS(sendAssignmentStopped)
FAKE_NO_ARGUMENTS(updateDeviceInformation)
FAKE_NO_ARGUMENTS(connectToRawBLE)
FAKE_ONE_ARGUMENT(setHaptics, int)
FAKE_ONE_ARGUMENT(setAlgorithm, int)
FAKE_TWO_ARGUMENTS(setPedalDrumkitRole, int, int)
FAKE_TWO_ARGUMENTS(selectAudioSetup, int, const char*)
FAKE_NO_ARGUMENTS(requestAudioSettings)
FAKE_NO_ARGUMENTS(applicationMoveToBackground)
FAKE_NO_ARGUMENTS(applicationMoveToForeground)

FAKE_EXPORT void sendMidiFile(const char* data, int length)
{
    // The length is recorded beside the bytes, so a negative length stays visible although its
    // buffer is recorded as empty. A 12-byte file reads "sendMidiFile(<12 bytes>, 12)" as call
    // text.
    record("sendMidiFile", {bytes(data, length), value(length)});
}

FAKE_EXPORT void sendMusicFiles(const char* vocals, int vocalsLength, const char* instrumentals,
                                int instrumentalsLength, int preview)
{
    // Each buffer is followed by its own length. `preview` is an int, so it compares as an integer
    // value and not as a boolean.
    record("sendMusicFiles",
           {bytes(vocals, vocalsLength), value(vocalsLength), bytes(instrumentals, instrumentalsLength),
            value(instrumentalsLength), value(preview)});
}

FAKE_EXPORT void sendMessage(const char* data, int length)
{
    record("sendMessage", {bytes(data, length), value(length)});
}

FAKE_EXPORT void sendSessionRequest(const uint8_t* data, unsigned length)
{
    record("sendSessionRequest", {bytes(data, length), value(length)});
}

#ifndef KADENZO_FAKE_WITHOUT_START_FOTA
// Defining the macro builds a library without this one export, so looking up "startFota" in it
// finds nothing.
FAKE_EXPORT void startFota(const uint8_t* image, unsigned length, int firmwareType, int version)
{
    record("startFota", {bytes(image, length), value(length), value(firmwareType), value(version)});
}
#endif

FAKE_EXPORT void setPedalPlayingStyle(bool heelUp, int a, int b, int c)
{
    // heelUp is recorded as a boolean and the rest as integers, for example
    // "setPedalPlayingStyle(true, 1, 2, 3)".
    record("setPedalPlayingStyle", {value(heelUp), value(a), value(b), value(c)});
}

FAKE_EXPORT void setDrumKitPad(int v1, int v2, int v3, int v4, int v5, int v6, int v7, int v8, int v9,
                               int v10, int v11, int v12, int v13, bool flag)
{
    // Fourteen values in parameter order: thirteen integers, then the flag as a boolean.
    record("setDrumKitPad",
           {value(v1), value(v2), value(v3), value(v4), value(v5), value(v6), value(v7), value(v8), value(v9),
            value(v10), value(v11), value(v12), value(v13), value(flag)});
}
