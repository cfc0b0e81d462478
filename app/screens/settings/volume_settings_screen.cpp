/*
 * Puts the volume panel alone on a settings page, working directly on the given model.
 */
#include "screens/settings/volume_settings_screen.h"

#include "utils/styles/localization_extension.h"
#include "widgets/audio_settings/volume_settings_resources.h"
#include "widgets/audio_settings/volume_settings_widget.h"

#include <QVBoxLayout>

namespace kadenzo
{

VolumeSettingsScreen::VolumeSettingsScreen(VolumeModel& volume, QWidget* parent)
    : SettingsPage(localizations(parent).volumeSettingsTitle(), TopBarStyle::close, parent)
{
    setObjectName(QStringLiteral("VolumeSettingsScreen"));
    // `false` leaves the strips unframed, unlike on the drum-module page. The stretch added after
    // the panel keeps it at the top of a tall window.
    m_panel = new VolumeSettingsWidget(volume, false, volumeSettingsResources(parent), this);
    column()->addSpacing(16);
    column()->addWidget(m_panel);
    column()->addStretch(1);
}

} // namespace kadenzo
