#pragma once

#include "models/enums/audio_settings_item.h"
#include "models/enums/ekit_preference.h"

#include <QString>

namespace kadenzo
{

class AppLocalizations;

// The localised texts of the audio settings' sections and set-ups.
QString audioSettingsItemTitle(const AppLocalizations& texts, AudioSettingsItem item);
QString audioSettingsItemDescription(const AppLocalizations& texts, AudioSettingsItem item);
QString ekitPreferenceDescription(const AppLocalizations& texts, EKitPreference preference);
// "Option 3" for the third set-up.
QString ekitPreferenceOptionTitle(const AppLocalizations& texts, EKitPreference preference);

} // namespace kadenzo
