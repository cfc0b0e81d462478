#pragma once

#include "models/enums/ekit_preference.h"
#include "screens/settings/settings_page.h"

namespace kadenzo
{

class AudioModel;
class KadenzoPicker;
class AudioSettingImage;
class KadenzoButton;
class VolumeModel;

// The first page of a drum-module set-up ("Option 3"): its picture, the
// output device picker and how to connect the drum module; "Next" opens the
// volume page (AudioSettingsScreen3). UI thread only.
class AudioSettingsScreen2 : public SettingsPage
{
    Q_OBJECT
public:
    AudioSettingsScreen2(EKitPreference preference, AudioModel& audio, VolumeModel& volume,
                         QWidget* parent = nullptr);

    EKitPreference preference() const { return m_preference; }
    KadenzoPicker* devicePicker() const { return m_devicePicker; }
    // The set-up's picture, the shared element of the set-up pages.
    AudioSettingImage* card() const { return m_card; }
    KadenzoButton* nextButton() const { return m_next; }

private:
    EKitPreference m_preference;
    AudioSettingImage* m_card;
    KadenzoPicker* m_devicePicker;
    KadenzoButton* m_next;
};

} // namespace kadenzo
