/*
 * Fills the shared guide frame for the Bluetooth way of connecting. Its first action pushes the
 * pairing page over this one, which stays beneath for the way back. Its second swaps this page for
 * the first cable page, which can swap back in the same manner.
 */
#include "screens/onboarding/ekit/electronic_kit_compatible_screen.h"

#include "screens/onboarding/ekit/electronic_kit_cable1_screen.h"
#include "screens/onboarding/ekit/electronic_kit_pairing_screen.h"
#include "services/analytics/onboarding_analytics.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"

namespace kadenzo
{

ElectronicKitCompatibleScreen::ElectronicKitCompatibleScreen(ModelRegistry& models, ScreenFactory& screens,
                                                             QWidget* parent)
    : ElectronicKitGuidePage(models, screens, QStringLiteral("ElectronicKitCompatibleScreen"), parent)
{
    const AppLocalizations& texts = AppLocalization::instance();
    Fields fields;
    fields.help = ElectronicKitHelpSource::bluetooth1;
    fields.picture = QStringLiteral("assets/images/onboarding/onboarding-bluetooth-desktop.jpg");
    fields.title = texts.bluetoothCompatibleTitle();
    fields.description = texts.bluetoothCompatibleDescription();
    // The pairing page reports its own presentation when constructed, so creating it before the
    // press would count a page the user has not reached.
    fields.primary = {texts.bluetoothButton(),
                      [this] { pushNext(new ElectronicKitPairingScreen(m_models, m_screens)); }};
    fields.second = Button{texts.connectWithCableButton(),
                           [this] { replaceBy(new ElectronicKitCable1Screen(m_models, m_screens)); }};
    buildGuidePage(std::move(fields));
    // Sent once for each page object; returning here from the pairing page does not send it again.
    OnboardingAnalytics::bluetoothScreen1Presented(appContext().analytics());
}

} // namespace kadenzo
