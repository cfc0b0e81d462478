#pragma once

#include "screens/settings/settings_page.h"

namespace kadenzo
{

class VolumeModel;
class VolumeSettingsWidget;

// The "Volume Settings" page: the volume panel of the app's one VolumeModel,
// no strip framed. UI thread only.
class VolumeSettingsScreen : public SettingsPage
{
    Q_OBJECT
public:
    explicit VolumeSettingsScreen(VolumeModel& volume, QWidget* parent = nullptr);

    VolumeSettingsWidget* panel() const { return m_panel; }

private:
    VolumeSettingsWidget* m_panel;
};

} // namespace kadenzo
