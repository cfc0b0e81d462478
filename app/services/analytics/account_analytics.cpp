/*
 * Reports account, settings, sensor and drum kit actions as analytics events. Each method names
 * one AnalyticsEvent and passes it, with the caller's controller, to AnalyticsCatalogue::log; no
 * state is kept here, so the calls need no order among themselves. Values travel as a bare list
 * without keys, so their position alone ties them to the event's parameters. The two local helpers
 * turn a gesture index and an optional value into something that can stand in that list even when
 * there is nothing to report.
 */
#include "services/analytics/account_analytics.h"

#include "services/analytics/analytics_catalogue.h"

namespace kadenzo
{

namespace
{
// Maps a gesture setting to its event name by position: 0 gives "left_handed", 3 gives
// "use_ride_gesture", and 4 or -1 gives a null string instead of reading outside the table.
QString twistGestureName(int index)
{
    // The order is part of the meaning, since callers pass only the index. A new entry also needs
    // the bound of 4 below raised, or it is never reached.
    static const char* const names[] = {"left_handed", "use_hi_hat_gesture", "use_snare_gesture",
                                        "use_ride_gesture"};
    return index >= 0 && index < 4 ? QString::fromLatin1(names[index]) : QString();
}

// Keeps the value's place in the list when it is absent, by giving an invalid QVariant. The test
// is for presence, not for truth: an error code of 0 that was given still goes out as 0.
template <typename T> QVariant optionalValue(const std::optional<T>& value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}
} // namespace

void AccountAnalytics::accountCreated(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::accountCreated);
}

void AccountAnalytics::logOutTapped(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::logOutTapped);
}

void AccountAnalytics::loggedIn(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::loggedIn);
}

void AccountAnalytics::forgotPasswordTapped(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::forgotPasswordTapped);
}

void AccountAnalytics::privacyPolicyTapped(const QString& location, AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::privacyPolicyTapped, {location});
}

void AccountAnalytics::termsOfUseTapped(const QString& location, AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::termsOfUseTapped, {location});
}

void AccountAnalytics::deleteAccountTapped(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::deleteAccountTapped);
}

void AccountAnalytics::changePasswordTapped(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::changePasswordTapped);
}

void AccountAnalytics::changeEmailTapped(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::changeEmailTapped);
}

void AccountAnalytics::usernameChanged(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::usernameChanged);
}

void AccountAnalytics::nameChanged(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::nameChanged);
}

void AccountAnalytics::profilePictureChanged(AnalyticsController& controller)
{
    // The value is a fixed text, so a second picture source would need a parameter here.
    AnalyticsCatalogue::log(controller, AnalyticsEvent::profilePictureChanged,
                            {QStringLiteral("ImageSource.gallery")});
}

void AccountAnalytics::deletedProfilePicture(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::deletedProfilePicture);
}

void AccountAnalytics::updateLanguageTapped(const std::optional<QString>& from, const QString& to,
                                            AnalyticsController& controller)
{
    // The old language comes first and the new one second, the reverse of drumPresetChanged. Only
    // an absent code becomes "en"; an empty string that is present is passed on as it is.
    AnalyticsCatalogue::log(controller, AnalyticsEvent::updateLanguageTapped,
                            {from.value_or(QStringLiteral("en")), to});
}

void AccountAnalytics::sendGestureControlsTapped(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::sendGestureControlsTapped);
}

void AccountAnalytics::sendKneeSensorSetupTapped(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::sendKneeSensorSetupTapped);
}

void AccountAnalytics::sendStickSensorSetupTapped(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::sendStickSensorSetupTapped);
}

void AccountAnalytics::sendBatteryLevelTapped(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::sendBatteryLevelTapped);
}

void AccountAnalytics::handednessChanged(bool leftHanded, bool applyToAll, AnalyticsController& controller)
{
    // The side is sent as text and the scope as a bool: (true, false) gives "left", false.
    AnalyticsCatalogue::log(controller, AnalyticsEvent::handednessChanged,
                            {leftHanded ? QStringLiteral("left") : QStringLiteral("right"), applyToAll});
}

void AccountAnalytics::twistGestureChanged(int gestureIndex, bool applyToAll, AnalyticsController& controller)
{
    // An index out of range still sends the event, with a null gesture name, so applyToAll keeps
    // its second place.
    AnalyticsCatalogue::log(controller, AnalyticsEvent::twistGestureChanged,
                            {twistGestureName(gestureIndex), applyToAll});
}

void AccountAnalytics::drumPresetChanged(const std::optional<QString>& to, const std::optional<QString>& from,
                                         AnalyticsController& controller)
{
    // The new kit comes before the old one. Both fall back to the same name, so a change from no
    // kit to no kit reports equal values.
    AnalyticsCatalogue::log(controller, AnalyticsEvent::drumPresetChanged,
                            {to.value_or(AnalyticsCatalogue::standardKitName()),
                             from.value_or(AnalyticsCatalogue::standardKitName())});
}

void AccountAnalytics::resendCodeRequested(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::resendCodeRequested);
}

void AccountAnalytics::emailVerified(const QString& type, AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::emailVerified, {type});
}

void AccountAnalytics::sendUpdateFinished(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::sendUpdateFinished);
}

void AccountAnalytics::sendUpdateErrors(const std::optional<QString>& errorType, std::optional<int> errorCode,
                                        AnalyticsController& controller)
{
    // Both places are filled even when one value is absent; leaving out the error type would move
    // the code into the first place.
    AnalyticsCatalogue::log(controller, AnalyticsEvent::sendUpdateErrors,
                            {optionalValue(errorType), optionalValue(errorCode)});
}

void AccountAnalytics::createAccountTapped(const QString& location, AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::createAccountTapped, {location});
}

void AccountAnalytics::logInTapped(const QString& location, AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::logInTapped, {location});
}

void AccountAnalytics::skipLogInTapped(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::skipLogInTapped,
                            {QStringLiteral("SignUpLocation.onboarding")});
}

} // namespace kadenzo
