#pragma once

#include "models/enums/ekit_preference.h"
#include "screens/settings/settings_page.h"

namespace kadenzo
{

class AudioSettingImage;
class KadenzoButton;
class VolumeModel;
class VolumeSettingsWidget;

// The second page of a drum-module set-up: the volume panel with the drums
// strip framed, so the app's drums can be muted; "Done" closes this page and
// the one before it. UI thread only.
class AudioSettingsScreen3 : public SettingsPage
{
    Q_OBJECT
public:
    AudioSettingsScreen3(EKitPreference preference, VolumeModel& volume, QWidget* parent = nullptr);

    VolumeSettingsWidget* panel() const { return m_panel; }
    // The set-up's picture, the shared element of the set-up pages.
    AudioSettingImage* card() const { return m_card; }
    KadenzoButton* doneButton() const { return m_done; }

private:
    AudioSettingImage* m_card;
    VolumeSettingsWidget* m_panel;
    KadenzoButton* m_done;
};

} // namespace kadenzo
