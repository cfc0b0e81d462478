#pragma once

#include "services/analytics/analytics_controller.h"

#include <optional>

#include <QString>

namespace kadenzo
{

// Usage events of accounts, settings, sensors and kits.
//
// Each method sends its event with the values given in the order of its
// parameter keys. Call sites pass no controller: the default obtains it
// right before the call. Never blocks, never fails towards the caller.
// UI thread only.
class AccountAnalytics
{
public:
    // "account_created" (no parameters).
    static void accountCreated(AnalyticsController& controller = AnalyticsController::instance());
    // "log_out_tapped" (no parameters).
    static void logOutTapped(AnalyticsController& controller = AnalyticsController::instance());
    // "logged_in" (no parameters).
    static void loggedIn(AnalyticsController& controller = AnalyticsController::instance());
    // "forgot_password_tapped" (no parameters).
    static void forgotPasswordTapped(AnalyticsController& controller = AnalyticsController::instance());
    // "privacy_policy_tapped" (location). `location`: the full text of the `PolicyLocation` value
    // ("PolicyLocation.settings").
    static void privacyPolicyTapped(const QString& location,
                                    AnalyticsController& controller = AnalyticsController::instance());
    // "terms_of_use_tapped" (location). `location`: the full text of the `PolicyLocation` value.
    static void termsOfUseTapped(const QString& location,
                                 AnalyticsController& controller = AnalyticsController::instance());
    // "delete_account_tapped" (no parameters).
    static void deleteAccountTapped(AnalyticsController& controller = AnalyticsController::instance());
    // "change_password_tapped" (no parameters).
    static void changePasswordTapped(AnalyticsController& controller = AnalyticsController::instance());
    // "change_email_tapped" (no parameters).
    static void changeEmailTapped(AnalyticsController& controller = AnalyticsController::instance());
    // "username_changed" (no parameters).
    static void usernameChanged(AnalyticsController& controller = AnalyticsController::instance());
    // "name_changed" (no parameters).
    static void nameChanged(AnalyticsController& controller = AnalyticsController::instance());
    // "profile_picture_changed" (source). The source is always the gallery.
    static void profilePictureChanged(AnalyticsController& controller = AnalyticsController::instance());
    // "deleted_profile_picture" (no parameters).
    static void deletedProfilePicture(AnalyticsController& controller = AnalyticsController::instance());
    // "update_language_tapped" (from, to). `from`: the stored language code ("en" when none was stored);
    // `to`: the chosen one.
    static void updateLanguageTapped(const std::optional<QString>& from, const QString& to,
                                     AnalyticsController& controller = AnalyticsController::instance());
    // "gesture_controls_tapped" (no parameters).
    static void sendGestureControlsTapped(AnalyticsController& controller = AnalyticsController::instance());
    // "knee_sensor_setup_tapped" (no parameters).
    static void sendKneeSensorSetupTapped(AnalyticsController& controller = AnalyticsController::instance());
    // "stick_sensor_setup_tapped" (no parameters).
    static void sendStickSensorSetupTapped(AnalyticsController& controller = AnalyticsController::instance());
    // "battery_level_tapped" (no parameters).
    static void sendBatteryLevelTapped(AnalyticsController& controller = AnalyticsController::instance());
    // "handedness_changed" (to, apply_to_all).
    static void handednessChanged(bool leftHanded, bool applyToAll,
                                  AnalyticsController& controller = AnalyticsController::instance());
    // "twist_gesture_changed" (gesture, apply_to_all). `gestureIndex`: the gesture setting, 0 to 3
    // (another index sends an empty gesture).
    static void twistGestureChanged(int gestureIndex, bool applyToAll,
                                    AnalyticsController& controller = AnalyticsController::instance());
    // "drum_preset_changed" (to, from). Kit names; "Standard" stands for a kit that is not there.
    static void drumPresetChanged(const std::optional<QString>& to, const std::optional<QString>& from,
                                  AnalyticsController& controller = AnalyticsController::instance());
    // "resend_code_requested" (no parameters).
    static void resendCodeRequested(AnalyticsController& controller = AnalyticsController::instance());
    // "email_verified" (type). `type`: the full text of the `VerifyAccountType` value.
    static void emailVerified(const QString& type,
                              AnalyticsController& controller = AnalyticsController::instance());
    // "update_finished" (no parameters).
    static void sendUpdateFinished(AnalyticsController& controller = AnalyticsController::instance());
    // "update_errors" (error_type, error_code). `errorType`: the bare name of the `UpdateErrorType` value.
    // Each is sent only when given.
    static void sendUpdateErrors(const std::optional<QString>& errorType, std::optional<int> errorCode,
                                 AnalyticsController& controller = AnalyticsController::instance());
    // "create_account_tapped" (location). `location`: the full text of the `SignUpLocation` value.
    static void createAccountTapped(const QString& location,
                                    AnalyticsController& controller = AnalyticsController::instance());
    // "log_in_tapped" (location). `location`: the full text of the `SignUpLocation` value.
    static void logInTapped(const QString& location,
                            AnalyticsController& controller = AnalyticsController::instance());
    // "skip_log_in_tapped" (location). Always sent from the onboarding location, whatever screen fires it.
    static void skipLogInTapped(AnalyticsController& controller = AnalyticsController::instance());
};

} // namespace kadenzo
