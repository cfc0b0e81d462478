/*
 * Presents one video step of the guide. The constructor reports the page as presented, then fills
 * a Setup with the clip's address and the localised texts and hands it to the base class in one
 * setUp() call. The two overrides are the ways out, and each reports its tap before it navigates.
 */
#include "screens/onboarding/excessive_movement_screen.h"

#include "screens/onboarding/onboarding_flow.h"
#include "services/analytics/onboarding_analytics.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "widgets/navigation/navigator.h"

namespace kadenzo
{

ExcessiveMovementScreen::ExcessiveMovementScreen(ModelRegistry& models, QWidget* parent)
    : TechniqueVideoScreen(models, QStringLiteral("ExcessiveMovementScreen"), parent)
{
    OnboardingAnalytics::turnOnScreenPresented(appContext().analytics());
    const AppLocalizations& texts = AppLocalization::instance();
    Setup setup;
    setup.address = QStringLiteral("asset://assets/images/onboarding/onboarding-angle-desktop.mp4");
    setup.title = texts.avoidExcessiveMovementTitle();
    setup.text = texts.avoidExcessiveMovementBody();
    setUp(setup);
}

void ExcessiveMovementScreen::proceed()
{
    // secondsShown() is read for the report before the next page is pushed, so the figure covers
    // the time up to the tap.
    OnboardingAnalytics::excessiveMovementContinueTapped(secondsShown(), appContext().analytics());
    OnboardingFlow::pushOver(this, OnboardingRoutes::drumKitExplanation(m_models, clock(), false));
}

void ExcessiveMovementScreen::back()
{
    OnboardingAnalytics::excessiveMovementBackTapped(appContext().analytics());
    if (Navigator* navigator = Navigator::of(this))
    {
        navigator->pop();
    }
}

} // namespace kadenzo
