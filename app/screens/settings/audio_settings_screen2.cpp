/*
 * Builds the first page of a drum-module set-up in a single pass, adding widgets to the column in
 * the order they appear. The chosen set-up decides the title, the picture and the text on
 * connecting the module; the rest is the same for each set-up. Pressing the bottom button creates
 * the volume page, pushes it and then flies the picture across to its counterpart there.
 */
#include "screens/settings/audio_settings_screen2.h"

#include "screens/settings/audio_settings_screen.h"
#include "screens/settings/audio_settings_screen3.h"
#include "screens/settings/audio_settings_texts.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/widget_resources.h"
#include "widgets/audio_settings/audio_setting_image.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/inputs/kadenzo_picker.h"
#include "widgets/navigation/hero_flight.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/page/styled_label.h"

#include <QVBoxLayout>

namespace kadenzo
{

// The title is looked up through `parent`, since this widget isn't constructed yet when the base
// class receives its arguments. `volume` isn't stored as a member, but the button's handler keeps
// the reference, so the model must outlive the page.
AudioSettingsScreen2::AudioSettingsScreen2(EKitPreference preference, AudioModel& audio, VolumeModel& volume,
                                           QWidget* parent)
    : SettingsPage(ekitPreferenceOptionTitle(localizations(parent), preference), TopBarStyle::cancel, parent),
      m_preference(preference)
{
    setObjectName(QStringLiteral("AudioSettingsScreen2"));
    const AppLocalizations& texts = localizations(parent);
    m_card = AudioSettingsScreen::createSetupPicture(preference, texts.recommendedTitle(), this);
    column()->addWidget(m_card);
    column()->addSpacing(8);
    column()->addWidget(heading(texts.audioOutputDeviceTitle(), this));
    column()->addWidget(paragraph(texts.audioOutputDeviceBody(), this));
    m_devicePicker = AudioSettingsScreen::createDevicePicker(audio, this);
    column()->addWidget(m_devicePicker);

    // Stays empty for the two default set-ups, which then get neither the label nor the spacing
    // above it.
    QString connection;
    switch (preference)
    {
    case EKitPreference::audioCable:
        connection = texts.usbAndAudioJack();
        break;
    case EKitPreference::usbAudio:
        connection = texts.drumModuleSupportUsb() + QStringLiteral("\n\n") + texts.referToManual();
        break;
    case EKitPreference::bluetoothModule:
        connection = texts.drumModuleSupportBluetooth() + QStringLiteral("\n\n") + texts.referToManual();
        break;
    case EKitPreference::defaultSetting:
    case EKitPreference::defaultBluetooth:
        break;
    }
    if (!connection.isEmpty())
    {
        auto* text = paragraph(connection, this);
        text->setObjectName(QStringLiteral("connectionText"));
        column()->addSpacing(8);
        column()->addWidget(text);
    }
    column()->addSpacing(8);
    column()->addWidget(heading(texts.findDrumModuleTitle(), this));
    column()->addWidget(paragraph(texts.findDrumModuleDescription(), this));
    column()->addStretch(1);

    m_next = addBottomButton(texts.nextTitle());
    m_next->setOnPressed(
        [this, &volume]
        {
            // Created without a parent, so the new page looks up its texts and panel resources
            // with a null parent.
            auto* next = new AudioSettingsScreen3(m_preference, volume);
            if (KadenzoNavigator::push(this, next))
            {
                // The flight comes after a successful push because it needs the navigator that
                // `next` now belongs to.
                flyHero(Navigator::of(next), m_card, next->card());
            }
        });
}

} // namespace kadenzo
