#pragma once

#include "services/analytics/analytics_controller.h"

#include <optional>

#include <QString>

namespace kadenzo
{

// Usage events of accounts, settings, sensors and kits.
//
// Each method sends its event with the values given in the order of its
// parameter keys to `controller`, the app's gateway the caller was handed.
// Never blocks, never fails towards the caller.
// UI thread only.
class AccountAnalytics
{
public:
    // "account_created" (no parameters).
    static void accountCreated(AnalyticsController& controller);
    // "log_out_tapped" (no parameters).
    static void logOutTapped(AnalyticsController& controller);
    // "logged_in" (no parameters).
    static void loggedIn(AnalyticsController& controller);
    // "forgot_password_tapped" (no parameters).
    static void forgotPasswordTapped(AnalyticsController& controller);
    // "privacy_policy_tapped" (location). `location`: the full text of the `PolicyLocation` value
    // ("PolicyLocation.settings").
    static void privacyPolicyTapped(const QString& location, AnalyticsController& controller);
    // "terms_of_use_tapped" (location). `location`: the full text of the `PolicyLocation` value.
    static void termsOfUseTapped(const QString& location, AnalyticsController& controller);
    // "delete_account_tapped" (no parameters).
    static void deleteAccountTapped(AnalyticsController& controller);
    // "change_password_tapped" (no parameters).
    static void changePasswordTapped(AnalyticsController& controller);
    // "change_email_tapped" (no parameters).
    static void changeEmailTapped(AnalyticsController& controller);
    // "username_changed" (no parameters).
    static void usernameChanged(AnalyticsController& controller);
    // "name_changed" (no parameters).
    static void nameChanged(AnalyticsController& controller);
    // "profile_picture_changed" (source). The source is always the gallery.
    static void profilePictureChanged(AnalyticsController& controller);
    // "deleted_profile_picture" (no parameters).
    static void deletedProfilePicture(AnalyticsController& controller);
    // "update_language_tapped" (from, to). `from`: the stored language code ("en" when none was stored);
    // `to`: the chosen one.
    static void updateLanguageTapped(const std::optional<QString>& from, const QString& to,
                                     AnalyticsController& controller);
    // "gesture_controls_tapped" (no parameters).
    static void sendGestureControlsTapped(AnalyticsController& controller);
    // "knee_sensor_setup_tapped" (no parameters).
    static void sendKneeSensorSetupTapped(AnalyticsController& controller);
    // "stick_sensor_setup_tapped" (no parameters).
    static void sendStickSensorSetupTapped(AnalyticsController& controller);
    // "battery_level_tapped" (no parameters).
    static void sendBatteryLevelTapped(AnalyticsController& controller);
    // "handedness_changed" (to, apply_to_all).
    static void handednessChanged(bool leftHanded, bool applyToAll, AnalyticsController& controller);
    // "twist_gesture_changed" (gesture, apply_to_all). `gestureIndex`: the gesture setting, 0 to 3
    // (another index sends an empty gesture).
    static void twistGestureChanged(int gestureIndex, bool applyToAll, AnalyticsController& controller);
    // "drum_preset_changed" (to, from). Kit names; "Standard" stands for a kit that is not there.
    static void drumPresetChanged(const std::optional<QString>& to, const std::optional<QString>& from,
                                  AnalyticsController& controller);
    // "resend_code_requested" (no parameters).
    static void resendCodeRequested(AnalyticsController& controller);
    // "email_verified" (type). `type`: the full text of the `VerifyAccountType` value.
    static void emailVerified(const QString& type, AnalyticsController& controller);
    // "update_finished" (no parameters).
    static void sendUpdateFinished(AnalyticsController& controller);
    // "update_errors" (error_type, error_code). `errorType`: the bare name of the `UpdateErrorType` value.
    // Each is sent only when given.
    static void sendUpdateErrors(const std::optional<QString>& errorType, std::optional<int> errorCode,
                                 AnalyticsController& controller);
    // "create_account_tapped" (location). `location`: the full text of the `SignUpLocation` value.
    static void createAccountTapped(const QString& location, AnalyticsController& controller);
    // "log_in_tapped" (location). `location`: the full text of the `SignUpLocation` value.
    static void logInTapped(const QString& location, AnalyticsController& controller);
    // "skip_log_in_tapped" (location). Always sent from the onboarding location, whatever screen fires it.
    static void skipLogInTapped(AnalyticsController& controller);
};

} // namespace kadenzo
