/*
 * Reports the steps of onboarding, from the intro screens through connecting, calibrating and the
 * tutorial to the tab bar tooltips, as usage events. Each function makes one call to
 * AnalyticsCatalogue::log with its event identifier, its values if it has any, and the caller's
 * controller. Nothing is remembered between calls: durations and counts are worked out by the
 * caller, and neither the order of the steps nor a repeated call is checked here. Values are
 * matched to parameter keys by position.
 */
#include "services/analytics/onboarding_analytics.h"

#include "services/analytics/analytics_catalogue.h"

namespace kadenzo
{

namespace
{
QString tooltipName(TooltipLocation location)
{
    // The activity case breaks out to the final return, which also serves a value outside the
    // enumerators, so the function returns a text on every path. With no default label, compilers
    // that warn about unhandled enumerators can flag a new location, which would otherwise be
    // reported as "activity".
    switch (location)
    {
    case TooltipLocation::tutorial:
        return QStringLiteral("tutorial");
    case TooltipLocation::courses:
        return QStringLiteral("courses");
    case TooltipLocation::activity:
        break;
    }
    return QStringLiteral("activity");
}
} // namespace

void OnboardingAnalytics::onboardingStarted(AnalyticsController& controller)
{
    // Events without values leave out the list altogether. Adding a parameter to such an event
    // means changing the function's signature and this call together.
    AnalyticsCatalogue::log(controller, AnalyticsEvent::onboardingStarted);
}

void OnboardingAnalytics::introScreenPresented(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::introScreenPresented);
}

void OnboardingAnalytics::introExploreTapped(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::introExploreTapped);
}

void OnboardingAnalytics::introSignUpTapped(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::introSignUpTapped);
}

void OnboardingAnalytics::introSignInTapped(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::introSignInTapped);
}

void OnboardingAnalytics::headphonesScreenPresented(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::headphonesScreenPresented);
}

void OnboardingAnalytics::connectScreenPresented(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::connectScreenPresented);
}

void OnboardingAnalytics::connectButtonTapped(const QString& type, AnalyticsController& controller)
{
    // The text is sent as it comes, with no check against a set of known types, so a misspelt type
    // would show up as a separate value in the reports.
    AnalyticsCatalogue::log(controller, AnalyticsEvent::connectButtonTapped, {type});
}

void OnboardingAnalytics::connectedEKitPresented(int duration, AnalyticsController& controller)
{
    // The duration is forwarded without conversion or range check, here and in the other timed
    // events, so callers have to agree on one unit.
    AnalyticsCatalogue::log(controller, AnalyticsEvent::connectedEKitPresented, {duration});
}

void OnboardingAnalytics::connectedContinueTapped(int duration, AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::connectedContinueTapped, {duration});
}

void OnboardingAnalytics::connectedCalibrateTapped(int amount, int duration, AnalyticsController& controller)
{
    // Amount comes before duration. Both are integers, so the compiler would accept them swapped:
    // a call with 3 and 40 sends 3 as the amount and 40 as the duration.
    AnalyticsCatalogue::log(controller, AnalyticsEvent::connectedCalibrateTapped, {amount, duration});
}

void OnboardingAnalytics::connectedAddMoreTapped(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::connectedAddMoreTapped);
}

void OnboardingAnalytics::searchEKitTapped(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::searchEKitTapped);
}

void OnboardingAnalytics::searchEKitChanged(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::searchEKitChanged);
}

void OnboardingAnalytics::cableScreen1Presented(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::cableScreen1Presented);
}

void OnboardingAnalytics::bluetoothScreen1Presented(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::bluetoothScreen1Presented);
}

void OnboardingAnalytics::bluetoothScreen2Presented(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::bluetoothScreen2Presented);
}

void OnboardingAnalytics::onboardingHelpTapped(const QString& type, AnalyticsController& controller)
{
    // Free text as in connectButtonTapped, although a different event; the two are kept apart only
    // by the identifier passed here.
    AnalyticsCatalogue::log(controller, AnalyticsEvent::onboardingHelpTapped, {type});
}

void OnboardingAnalytics::fingerDrummingPresented(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::fingerDrummingPresented);
}

void OnboardingAnalytics::fingerDrummingBackTapped(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::fingerDrummingBackTapped);
}

void OnboardingAnalytics::fingerDrummingContinueTapped(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::fingerDrummingContinueTapped);
}

void OnboardingAnalytics::howToFingerDrumPresented(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::howToFingerDrumPresented);
}

void OnboardingAnalytics::howToFingerDrumBackTapped(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::howToFingerDrumBackTapped);
}

void OnboardingAnalytics::howToFingerDrumContinueTapped(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::howToFingerDrumContinueTapped);
}

void OnboardingAnalytics::calibrateScreenPresented(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::calibrateScreenPresented);
}

void OnboardingAnalytics::calibrateSensorsBackTapped(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::calibrateSensorsBackTapped);
}

void OnboardingAnalytics::calibrateContinueTapped(int duration, AnalyticsController& controller)
{
    // Continue events carry a duration while the back events of the same steps carry none, so time
    // spent is reported only for users who go forward.
    AnalyticsCatalogue::log(controller, AnalyticsEvent::calibrateContinueTapped, {duration});
}

void OnboardingAnalytics::howToPlayContinueTapped(int duration, AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::howToPlayContinueTapped, {duration});
}

void OnboardingAnalytics::turnOnScreenPresented(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::turnOnScreenPresented);
}

void OnboardingAnalytics::avoidBackTapped(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::avoidBackTapped);
}

void OnboardingAnalytics::avoidHittingContinueTapped(int duration, AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::avoidHittingContinueTapped, {duration});
}

void OnboardingAnalytics::excessiveMovementBackTapped(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::excessiveMovementBackTapped);
}

void OnboardingAnalytics::excessiveMovementContinueTapped(int duration, AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::excessiveMovementContinueTapped, {duration});
}

void OnboardingAnalytics::tutorialFinished(int duration, int stops, AnalyticsController& controller)
{
    // Here the duration comes first and the count second, unlike connectedCalibrateTapped, where
    // the count leads. Copying the order from one to the other would compile and mislabel both
    // numbers.
    AnalyticsCatalogue::log(controller, AnalyticsEvent::tutorialFinished, {duration, stops});
}

void OnboardingAnalytics::onboardingFinished(const QString& location, int duration,
                                             AnalyticsController& controller)
{
    // The middle value is a constant, not an argument, so each call reports true in that position.
    // It has to stay between the location and the duration, or the duration would land under the
    // wrong key.
    AnalyticsCatalogue::log(controller, AnalyticsEvent::onboardingFinished, {location, true, duration});
}

void OnboardingAnalytics::tooltipTabBarPresented(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::tooltipTabBarPresented);
}

void OnboardingAnalytics::tooltipTabBarNextTapped(int duration, TooltipLocation type,
                                                  AnalyticsController& controller)
{
    // The location is turned into text first, so the event carries a stable name that does not
    // change when the enumerators are renamed or reordered. For a duration of 5 on the courses
    // tooltip the values are 5 and "courses".
    AnalyticsCatalogue::log(controller, AnalyticsEvent::tooltipTabBarNextTapped,
                            {duration, tooltipName(type)});
}

void OnboardingAnalytics::tooltipTabBarFinished(int duration, AnalyticsController& controller)
{
    // Carries only the duration; the tooltip's location is not a parameter here, unlike in the
    // event for the next button.
    AnalyticsCatalogue::log(controller, AnalyticsEvent::tooltipTabBarFinished, {duration});
}

} // namespace kadenzo
