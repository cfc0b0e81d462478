#pragma once

#include <QString>

namespace kadenzo
{

// How sound is set up while an electronic kit is connected. The stored
// value ("selectedAudioPreference") is the index.
enum class EKitPreference
{
    defaultSetting = 0,   // the device's output, the app's drum sound
    defaultBluetooth = 1, // the same over a Bluetooth connection
    usbAudio = 2,         // the drum module's output and sound, USB only
    bluetoothModule = 3,  // the drum module's output and sound over Bluetooth
    audioCable = 4,       // the drum module's output and sound, USB and an audio cable
};

constexpr int kEKitPreferenceCount = 5;

// Whether the drum module plays the drums, so the app's own drums are muted.
constexpr bool usesDrumModuleSound(EKitPreference preference)
{
    return preference == EKitPreference::usbAudio || preference == EKitPreference::bluetoothModule ||
           preference == EKitPreference::audioCable;
}

// "audio-setup-1" .. "audio-setup-5": the name of the set-up's picture.
inline QString ekitPreferenceKey(EKitPreference preference)
{
    return QStringLiteral("audio-setup-%1").arg(int(preference) + 1);
}

// The text key of the set-up's description.
inline const char* ekitPreferenceDescriptionKey(EKitPreference preference)
{
    switch (preference)
    {
    case EKitPreference::defaultSetting:
        return "ekitDefaultSetting";
    case EKitPreference::defaultBluetooth:
        return "ekitDefaultBluetoothSetting";
    case EKitPreference::usbAudio:
        return "ekitUsbAudioSetting";
    case EKitPreference::bluetoothModule:
        return "ekitBluetoothModuleSetting";
    case EKitPreference::audioCable:
        return "ekitAudioCableSetting";
    }
    return "ekitDefaultSetting";
}

} // namespace kadenzo
