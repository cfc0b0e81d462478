/*
 * Fills the shared guide frame for connecting the USB cable to the drum kit, with one action that
 * leads to the third cable page. It sets no second button, and reports its presentation once the
 * page is built.
 */
#include "screens/onboarding/ekit/electronic_kit_cable2_screen.h"

#include "screens/onboarding/ekit/electronic_kit_cable3_screen.h"
#include "services/analytics/onboarding_analytics.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"

namespace kadenzo
{

ElectronicKitCable2Screen::ElectronicKitCable2Screen(ModelRegistry& models, ScreenFactory& screens,
                                                     QWidget* parent)
    : ElectronicKitGuidePage(models, screens, QStringLiteral("ElectronicKitCable2Screen"), parent)
{
    const AppLocalizations& texts = AppLocalization::instance();
    Fields fields;
    fields.help = ElectronicKitHelpSource::cable2;
    fields.picture = QStringLiteral("assets/images/onboarding/onboarding-usb-desktop.jpg");
    fields.title = texts.connectUsbToDrumKit();
    fields.description = texts.connectUsbToDrumKitDescription();
    // The next page starts polling in its constructor, so it must be created on the press and not
    // in advance.
    fields.primary = {texts.continueButton(),
                      [this] { pushNext(new ElectronicKitCable3Screen(m_models, m_screens)); }};
    buildGuidePage(std::move(fields));
    OnboardingAnalytics::cableScreen1Presented(appContext().analytics());
}

} // namespace kadenzo
