/*
 * Introduces finger drumming and makes sure it is enabled as soon as the page is constructed, not
 * when the user continues. Neighbouring steps replace this page instead of stacking on it, so both
 * directions go through replaceWith() with a newly requested route. The models and the screen
 * factory are passed on to those routes.
 */
#include "screens/onboarding/finger_drumming_screen.h"

#include "models/provider/model_registry.h"
#include "models/state/drum_kit_model.h"
#include "screens/onboarding/onboarding_flow.h"
#include "screens/onboarding/onboarding_picture.h"
#include "services/analytics/onboarding_analytics.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"

namespace kadenzo
{

FingerDrummingScreen::FingerDrummingScreen(ModelRegistry& models, ScreenFactory& screens, QWidget* parent)
    : OnboardingPage(models, QStringLiteral("FingerDrummingScreen"), parent), m_screens(screens)
{
    OnboardingAnalytics::fingerDrummingPresented(appContext().analytics());
    // The model offers a toggle, so the current state is checked first: off becomes on, while on
    // is left alone. An unconditional toggle would switch it off on a second visit, for example
    // after going back from the next step.
    if (DrumKitModel* drumKit = models.get<DrumKitModel>(); drumKit && !drumKit->fingerDrummingEnabled())
    {
        drumKit->toggleFingerDrumming();
    }
    const AppLocalizations& texts = AppLocalization::instance();
    Content content;
    content.header = new OnboardingPicture(
        QStringLiteral("assets/images/onboarding/onboarding-finger-drumming-desktop.png"),
        OnboardingPicture::Fit::scaleDown, Qt::AlignTop | Qt::AlignHCenter);
    content.title = texts.fingerDrumming();
    content.text = texts.fingerDrummingBody();
    content.backArrow = true;
    OnboardingBottomOptions bottom;
    bottom.primaryTitle = texts.continueButton();
    bottom.primaryAction = [this]
    {
        OnboardingAnalytics::fingerDrummingContinueTapped(appContext().analytics());
        OnboardingFlow::replaceWith(this, OnboardingRoutes::howToFingerDrum(m_models, m_screens));
    };
    content.bottom = bottom;
    build(content);
}

void FingerDrummingScreen::back()
{
    OnboardingAnalytics::fingerDrummingBackTapped(appContext().analytics());
    // The headphones step was replaced on the way here, so it is requested anew and not popped to.
    OnboardingFlow::replaceWith(this, OnboardingRoutes::headphones(m_models, m_screens));
}

} // namespace kadenzo
