/*
 * Two variants of the calibration step, both made by filling a Setup for the shared
 * technique-video page and overriding its exits. They sit at different points of the guide: the
 * first leads on to the headphones page, while the second goes back to it and leads on to
 * how-to-play. Each exit puts another page in this one's place, so neither variant stays
 * underneath.
 */
#include "screens/onboarding/calibrate_sensors_screen.h"

#include "models/provider/model_registry.h"
#include "models/state/sensors_model.h"
#include "screens/onboarding/onboarding_flow.h"
#include "services/analytics/onboarding_analytics.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"

namespace kadenzo
{

CalibrateSensorsScreen1::CalibrateSensorsScreen1(ModelRegistry& models, ScreenFactory& screens,
                                                 QWidget* parent)
    : TechniqueVideoScreen(models, QStringLiteral("CalibrateSensorsScreen1"), parent), m_screens(screens)
{
    // The second variant sends this same report, and the same one on Continue, with nothing in the
    // call to tell the two pages apart.
    OnboardingAnalytics::calibrateScreenPresented(appContext().analytics());
    const AppLocalizations& texts = AppLocalization::instance();
    SensorsModel* sensors = models.get<SensorsModel>();
    // A missing sensors model counts as no second-generation sensor, which selects
    // `calibrateBody2()`.
    const bool volantix2 = sensors && sensors->volantix2Connected();
    Setup setup;
    setup.address = QString::fromLatin1(kVideo);
    setup.title = texts.calibrateTitle();
    // The shared opening sentence and the one that depends on the sensors are joined by a single
    // space.
    setup.text = texts.calibrateBody() + QLatin1Char(' ') +
                 (volantix2 ? texts.calibrateBody1() : texts.calibrateBody2());
    setup.backArrow = false;
    setup.textTitle = texts.backToConnectionButton();
    setup.textAction = [this]
    { OnboardingFlow::replaceWith(this, OnboardingRoutes::connectDevice(m_models, m_screens)); };
    setUp(setup);
}

void CalibrateSensorsScreen1::proceed()
{
    // The time shown is read and reported first, while this page is still the one in place.
    OnboardingAnalytics::calibrateContinueTapped(secondsShown(), appContext().analytics());
    OnboardingFlow::replaceWith(this, OnboardingRoutes::headphones(m_models, m_screens));
}

CalibrateSensorsScreen::CalibrateSensorsScreen(ModelRegistry& models, ScreenFactory& screens, QWidget* parent)
    : TechniqueVideoScreen(models, QStringLiteral("CalibrateSensorsScreen"), parent), m_screens(screens)
{
    OnboardingAnalytics::calibrateScreenPresented(appContext().analytics());
    const AppLocalizations& texts = AppLocalization::instance();
    Setup setup;
    setup.address = QString::fromLatin1(kVideo);
    setup.title = texts.calibrateDrumsticks();
    setup.text = texts.calibrateBody3();
    setUp(setup);
}

void CalibrateSensorsScreen::proceed()
{
    OnboardingAnalytics::calibrateContinueTapped(secondsShown(), appContext().analytics());
    OnboardingFlow::replaceWith(this, OnboardingRoutes::howToPlay(m_models, m_screens));
}

void CalibrateSensorsScreen::back()
{
    OnboardingAnalytics::calibrateSensorsBackTapped(appContext().analytics());
    // Headphones is opened as a new route in this page's place, the mirror of the first variant's
    // Continue.
    OnboardingFlow::replaceWith(this, OnboardingRoutes::headphones(m_models, m_screens));
}

} // namespace kadenzo
