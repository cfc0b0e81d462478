/*
 * Shows advice on headphones and then branches by the connected hardware. The choice is made
 * inside the button's action, so it reflects the sensors at the moment of the tap and not those at
 * construction. Whichever step is chosen replaces this page.
 */
#include "screens/onboarding/headphones_screen.h"

#include "models/provider/model_registry.h"
#include "models/state/sensors_model.h"
#include "screens/onboarding/onboarding_flow.h"
#include "screens/onboarding/onboarding_picture.h"
#include "services/analytics/onboarding_analytics.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"

namespace kadenzo
{

HeadphonesScreen::HeadphonesScreen(ModelRegistry& models, ScreenFactory& screens, QWidget* parent)
    : OnboardingPage(models, QStringLiteral("HeadphonesScreen"), parent), m_screens(screens)
{
    OnboardingAnalytics::headphonesScreenPresented(appContext().analytics());
    const AppLocalizations& texts = AppLocalization::instance();
    Content content;
    content.header =
        new OnboardingPicture(QStringLiteral("assets/images/onboarding/onboarding-headphones.png"),
                              OnboardingPicture::Fit::fitHeight);
    content.title = texts.wiredHeadphonesTitle();
    OnboardingBottomOptions bottom;
    bottom.primaryTitle = texts.continueButton();
    bottom.primaryAction = [this]
    {
        SensorsModel* sensors = m_models.get<SensorsModel>();
        // This check comes first so that it wins over the general one below, which looks only at
        // whether the list is empty. One listed item without volantix2Connected() leads to the
        // courses page.
        if (sensors && sensors->volantix2Connected())
        {
            OnboardingFlow::replaceWith(this, OnboardingRoutes::calibrateSensors(m_models, m_screens));
        }
        else if (sensors && !sensors->items().isEmpty())
        {
            OnboardingFlow::replaceWith(this, OnboardingRoutes::exploreCourses(m_models, false));
        }
        else
        {
            // Reached with an empty list and also when there is no sensors model at all, so a
            // missing model counts as having no device.
            OnboardingFlow::replaceWith(this, OnboardingRoutes::fingerDrumming(m_models, m_screens));
        }
    };
    content.bottom = bottom;
    build(content);
}

// Overridden with an empty body so that a back request leaves the page as it is.
void HeadphonesScreen::back()
{
    // No way back from here; the request is refused.
}

} // namespace kadenzo
