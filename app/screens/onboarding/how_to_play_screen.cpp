/*
 * Shows the playing instructions as one step in a chain of guide pages. The constructor fills a
 * Setup and hands it to setUp(), while proceed() and back() each report a tap and then swap this
 * page for its neighbour in the chain.
 */
#include "screens/onboarding/how_to_play_screen.h"

#include "screens/onboarding/onboarding_flow.h"
#include "services/analytics/onboarding_analytics.h"
#include "services/downloads/download_settings.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"

namespace kadenzo
{

HowToPlayScreen::HowToPlayScreen(ModelRegistry& models, ScreenFactory& screens, QWidget* parent)
    : TechniqueVideoScreen(models, QStringLiteral("HowToPlayScreen"), parent), m_screens(screens)
{
    OnboardingAnalytics::calibrateScreenPresented(appContext().analytics());
    const AppLocalizations& texts = AppLocalization::instance();
    Setup setup;
    setup.address = DownloadSettings::howToPlayVideo().toString();
    setup.videoAboveBody = true;
    setup.title = texts.howToPlayTitle();
    setup.text = texts.howToPlayBody();
    setUp(setup);
}

void HowToPlayScreen::proceed()
{
    // secondsShown() is read before the replacement, because this page may be gone once the next
    // one is in place.
    OnboardingAnalytics::howToPlayContinueTapped(secondsShown(), appContext().analytics());
    OnboardingFlow::replaceWith(this, OnboardingRoutes::avoidHitting(m_models, m_screens));
}

void HowToPlayScreen::back()
{
    OnboardingAnalytics::avoidBackTapped(appContext().analytics());
    OnboardingFlow::replaceWith(this, OnboardingRoutes::calibrateSensors(m_models, m_screens));
}

} // namespace kadenzo
