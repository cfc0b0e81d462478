/*
 * Fills in the shared technique-video page with this step's clip and texts, reports that it was
 * shown, and routes its two exits.
 */
#include "screens/onboarding/avoid_hitting_screen.h"

#include "screens/onboarding/onboarding_flow.h"
#include "services/analytics/onboarding_analytics.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"

namespace kadenzo
{

AvoidHittingScreen::AvoidHittingScreen(ModelRegistry& models, ScreenFactory& screens, QWidget* parent)
    : TechniqueVideoScreen(models, QStringLiteral("AvoidHittingScreen"), parent), m_screens(screens)
{
    OnboardingAnalytics::turnOnScreenPresented(appContext().analytics());
    const AppLocalizations& texts = AppLocalization::instance();
    Setup setup;
    setup.address = QStringLiteral("asset://assets/images/onboarding/onboarding-bashing-desktop.mp4");
    setup.title = texts.avoidHittingTitle();
    setup.text = texts.avoidHittingBody();
    setUp(setup);
}

void AvoidHittingScreen::proceed()
{
    OnboardingAnalytics::avoidHittingContinueTapped(secondsShown(), appContext().analytics());
    // Pushed, not replaced: this page stays on the navigator beneath the next step.
    OnboardingFlow::pushOver(this, OnboardingRoutes::excessiveMovement(m_models));
}

void AvoidHittingScreen::back()
{
    OnboardingAnalytics::avoidBackTapped(appContext().analytics());
    // The how-to-play route is made anew and takes this page's place, so going back does not rely
    // on an earlier copy lying underneath.
    OnboardingFlow::replaceWith(this, OnboardingRoutes::howToPlay(m_models, m_screens));
}

} // namespace kadenzo
