/*
 * Maps the sections and set-ups of the audio settings to their localised texts. The functions keep
 * no state and ask the given `texts` on each call.
 */
#include "screens/settings/audio_settings_texts.h"

#include "app_localizations.h"

namespace kadenzo
{

QString audioSettingsItemTitle(const AppLocalizations& texts, AudioSettingsItem item)
{
    switch (item)
    {
    case AudioSettingsItem::audioOutputDevice:
        return texts.audioOutputDeviceTitle();
    case AudioSettingsItem::bufferSize:
        return texts.bufferSizeTitle();
    case AudioSettingsItem::latency:
        return texts.latencyTitle();
    }
    // Reached only by a value outside the enumerators. Without a default label in the switch,
    // compilers can warn when a new enumerator has no text.
    return {};
}

QString audioSettingsItemDescription(const AppLocalizations& texts, AudioSettingsItem item)
{
    switch (item)
    {
    case AudioSettingsItem::audioOutputDevice:
        return texts.audioOutputDeviceDescription();
    case AudioSettingsItem::bufferSize:
        return texts.bufferSizeDescription();
    case AudioSettingsItem::latency:
        return texts.latencyDescription();
    }
    return {};
}

QString ekitPreferenceDescription(const AppLocalizations& texts, EKitPreference preference)
{
    switch (preference)
    {
    case EKitPreference::defaultSetting:
        return texts.ekitDefaultSetting();
    case EKitPreference::defaultBluetooth:
        return texts.ekitDefaultBluetoothSetting();
    case EKitPreference::usbAudio:
        return texts.ekitUsbAudioSetting();
    case EKitPreference::bluetoothModule:
        return texts.ekitBluetoothModuleSetting();
    case EKitPreference::audioCable:
        return texts.ekitAudioCableSetting();
    }
    return {};
}

QString ekitPreferenceOptionTitle(const AppLocalizations& texts, EKitPreference preference)
{
    // The enumerator's numeric value is part of what the user reads: value 2 gives optionTitle(3),
    // "Option 3". Reordering EKitPreference or inserting a value renumbers the titles.
    return texts.optionTitle(int(preference) + 1);
}

} // namespace kadenzo
