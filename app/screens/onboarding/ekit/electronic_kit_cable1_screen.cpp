/*
 * Fills the shared guide frame with a picture, texts and two actions about the USB cable. The
 * first action pushes the next cable page over this one, so its back arrow returns here. Each
 * following page is created only when its button is pressed.
 */
#include "screens/onboarding/ekit/electronic_kit_cable1_screen.h"

#include "screens/onboarding/ekit/electronic_kit_cable2_screen.h"
#include "screens/onboarding/ekit/electronic_kit_compatible_screen.h"
#include "utils/styles/localization_extension.h"

namespace kadenzo
{

ElectronicKitCable1Screen::ElectronicKitCable1Screen(ModelRegistry& models, ScreenFactory& screens,
                                                     QWidget* parent)
    : ElectronicKitGuidePage(models, screens, QStringLiteral("ElectronicKitCable1Screen"), parent)
{
    const AppLocalizations& texts = AppLocalization::instance();
    Fields fields;
    fields.help = ElectronicKitHelpSource::cable1;
    fields.picture = QStringLiteral("assets/images/onboarding/onboarding-cable-desktop.jpg");
    fields.title = texts.usbTitle();
    fields.description = texts.usbComputerDescription();
    fields.primary = {texts.cableButton(),
                      [this] { pushNext(new ElectronicKitCable2Screen(m_models, m_screens)); }};
    // The Bluetooth page offers the same swap in return, so switching to and fro replaces pages
    // and does not pile them up.
    fields.second = Button{texts.connectWithBluetoothButton(),
                           [this] { replaceBy(new ElectronicKitCompatibleScreen(m_models, m_screens)); }};
    buildGuidePage(std::move(fields));
}

} // namespace kadenzo
