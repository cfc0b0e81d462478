/*
 * Builds the closing page of a drum-module set-up: the set-up's picture, then the volume panel
 * between two paragraphs about muting the drums. The panel works directly on the given volume
 * model, so the bottom button has nothing to save and just leaves the set-up.
 */
#include "screens/settings/audio_settings_screen3.h"

#include "screens/settings/audio_settings_screen.h"
#include "screens/settings/audio_settings_texts.h"
#include "utils/styles/localization_extension.h"
#include "widgets/audio_settings/audio_setting_image.h"
#include "widgets/audio_settings/volume_settings_resources.h"
#include "widgets/audio_settings/volume_settings_widget.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/navigation/navigator.h"
#include "widgets/page/styled_label.h"

#include <QVBoxLayout>

namespace kadenzo
{

AudioSettingsScreen3::AudioSettingsScreen3(EKitPreference preference, VolumeModel& volume, QWidget* parent)
    : SettingsPage(ekitPreferenceOptionTitle(localizations(parent), preference), TopBarStyle::cancel, parent)
{
    setObjectName(QStringLiteral("AudioSettingsScreen3"));
    const AppLocalizations& texts = localizations(parent);
    m_card = AudioSettingsScreen::createSetupPicture(preference, texts.recommendedTitle(), this);
    column()->addWidget(m_card);
    column()->addSpacing(8);
    column()->addWidget(heading(texts.volumeSettingsTitle(), this));
    column()->addWidget(paragraph(texts.muteDrumSound(), this));
    // `true` asks for the frame around the drums strip; the plain volume page passes false.
    m_panel = new VolumeSettingsWidget(volume, true, volumeSettingsResources(parent), this);
    column()->addSpacing(8);
    column()->addWidget(m_panel);
    column()->addSpacing(8);
    column()->addWidget(paragraph(texts.muteDrumSoundDescription(), this));
    column()->addStretch(1);

    m_done = addBottomButton(texts.doneTitle());
    m_done->setOnPressed(
        [this]
        {
            // This page and the set-up page before it.
            if (Navigator* navigator = Navigator::of(this))
            {
                // The second pop closes whatever lies beneath this page, so the page must be
                // pushed directly on top of the set-up page. The navigator is kept in a local, so
                // it needn't be looked up again from a page already popped.
                navigator->pop();
                navigator->pop();
            }
        });
}

} // namespace kadenzo
