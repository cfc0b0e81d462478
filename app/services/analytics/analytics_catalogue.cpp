/*
 * Holds the usage events as one constant table and turns an event plus its values into a named,
 * keyed call on an AnalyticsController. A row's index equals the numeric value of its event, which
 * a static_assert proves at build time, so finding a row is a plain array access without a search.
 * Sending goes from the event to its row, then pairs the row's keys with the caller's values by
 * position, and ends in the controller's logEvent, which decides whether anything is sent. The
 * functions keep no state between calls, so they may be called in any order.
 */
#include "services/analytics/analytics_catalogue.h"

#include "services/analytics/analytics_controller.h"

namespace kadenzo
{

namespace
{
// clang-format off
constexpr std::array<AnalyticsEventRow, AnalyticsCatalogue::kEventCount> kRows{{
    {AnalyticsEvent::accountCreated, "AccountAnalytics", "accountCreated", "account_created", {}, 0, 0},
    {AnalyticsEvent::logOutTapped, "AccountAnalytics", "logOutTapped", "log_out_tapped", {}, 0, 0},
    {AnalyticsEvent::loggedIn, "AccountAnalytics", "loggedIn", "logged_in", {}, 0, 0},
    {AnalyticsEvent::forgotPasswordTapped, "AccountAnalytics", "forgotPasswordTapped", "forgot_password_tapped", {}, 0, 0},
    {AnalyticsEvent::privacyPolicyTapped, "AccountAnalytics", "privacyPolicyTapped", "privacy_policy_tapped", {"location"}, 1, 0},
    {AnalyticsEvent::termsOfUseTapped, "AccountAnalytics", "termsOfUseTapped", "terms_of_use_tapped", {"location"}, 1, 0},
    {AnalyticsEvent::deleteAccountTapped, "AccountAnalytics", "deleteAccountTapped", "delete_account_tapped", {}, 0, 0},
    {AnalyticsEvent::changePasswordTapped, "AccountAnalytics", "changePasswordTapped", "change_password_tapped", {}, 0, 0},
    {AnalyticsEvent::changeEmailTapped, "AccountAnalytics", "changeEmailTapped", "change_email_tapped", {}, 0, 0},
    {AnalyticsEvent::usernameChanged, "AccountAnalytics", "usernameChanged", "username_changed", {}, 0, 0},
    {AnalyticsEvent::nameChanged, "AccountAnalytics", "nameChanged", "name_changed", {}, 0, 0},
    {AnalyticsEvent::profilePictureChanged, "AccountAnalytics", "profilePictureChanged", "profile_picture_changed", {"source"}, 1, 0},
    {AnalyticsEvent::deletedProfilePicture, "AccountAnalytics", "deletedProfilePicture", "deleted_profile_picture", {}, 0, 0},
    {AnalyticsEvent::updateLanguageTapped, "AccountAnalytics", "updateLanguageTapped", "update_language_tapped", {"from", "to"}, 2, 0},
    {AnalyticsEvent::sendGestureControlsTapped, "AccountAnalytics", "sendGestureControlsTapped", "gesture_controls_tapped", {}, 0, 0},
    {AnalyticsEvent::sendKneeSensorSetupTapped, "AccountAnalytics", "sendKneeSensorSetupTapped", "knee_sensor_setup_tapped", {}, 0, 0},
    {AnalyticsEvent::sendStickSensorSetupTapped, "AccountAnalytics", "sendStickSensorSetupTapped", "stick_sensor_setup_tapped", {}, 0, 0},
    {AnalyticsEvent::sendBatteryLevelTapped, "AccountAnalytics", "sendBatteryLevelTapped", "battery_level_tapped", {}, 0, 0},
    {AnalyticsEvent::handednessChanged, "AccountAnalytics", "handednessChanged", "handedness_changed", {"to", "apply_to_all"}, 2, 0},
    {AnalyticsEvent::twistGestureChanged, "AccountAnalytics", "twistGestureChanged", "twist_gesture_changed", {"gesture", "apply_to_all"}, 2, 0},
    {AnalyticsEvent::drumPresetChanged, "AccountAnalytics", "drumPresetChanged", "drum_preset_changed", {"to", "from"}, 2, 0},
    {AnalyticsEvent::resendCodeRequested, "AccountAnalytics", "resendCodeRequested", "resend_code_requested", {}, 0, 0},
    {AnalyticsEvent::emailVerified, "AccountAnalytics", "emailVerified", "email_verified", {"type"}, 1, 0},
    {AnalyticsEvent::sendUpdateFinished, "AccountAnalytics", "sendUpdateFinished", "update_finished", {}, 0, 0},
    {AnalyticsEvent::sendUpdateErrors, "AccountAnalytics", "sendUpdateErrors", "update_errors", {"error_type", "error_code"}, 2, 3},
    {AnalyticsEvent::createAccountTapped, "AccountAnalytics", "createAccountTapped", "create_account_tapped", {"location"}, 1, 0},
    {AnalyticsEvent::logInTapped, "AccountAnalytics", "logInTapped", "log_in_tapped", {"location"}, 1, 0},
    {AnalyticsEvent::skipLogInTapped, "AccountAnalytics", "skipLogInTapped", "skip_log_in_tapped", {"location"}, 1, 0},
    {AnalyticsEvent::bpmChanged, "CoursesAnalytics", "bpmChanged", "bpm_changed", {}, 0, 0},
    {AnalyticsEvent::drumPlaybackVolumeChanged, "CoursesAnalytics", "drumPlaybackVolumeChanged", "drum_playback_volume_changed", {}, 0, 0},
    {AnalyticsEvent::drumVolumeChanged, "CoursesAnalytics", "drumVolumeChanged", "drum_volume_changed", {}, 0, 0},
    {AnalyticsEvent::metronomeVolumeChanged, "CoursesAnalytics", "metronomeVolumeChanged", "metronome_volume_changed", {}, 0, 0},
    {AnalyticsEvent::instrumentalVolumeChanged, "CoursesAnalytics", "instrumentalVolumeChanged", "instrumental_volume_changed", {}, 0, 0},
    {AnalyticsEvent::vocalVolumeChanged, "CoursesAnalytics", "vocalVolumeChanged", "vocal_volume_changed", {}, 0, 0},
    {AnalyticsEvent::practiceSong, "CoursesAnalytics", "practiceSong", "practice_song", {"course", "chapter", "difficulty", "song_name"}, 4, 0},
    {AnalyticsEvent::performSong, "CoursesAnalytics", "performSong", "perform_song", {"course", "chapter", "difficulty", "song_name"}, 4, 0},
    {AnalyticsEvent::sectionLoopChanged, "CoursesAnalytics", "sectionLoopChanged", "section_loop_changed", {}, 0, 0},
    {AnalyticsEvent::chapterTapped, "CoursesAnalytics", "chapterTapped", "chapter_tapped", {"course", "chapter"}, 2, 0},
    {AnalyticsEvent::activitySwitchedInterval, "CoursesAnalytics", "activitySwitchedInterval", "activity_switched_interval", {}, 0, 0},
    {AnalyticsEvent::activitySwitchedType, "CoursesAnalytics", "activitySwitchedType", "activity_switched_type", {"from", "to"}, 2, 0},
    {AnalyticsEvent::songStatisticsTapped, "CoursesAnalytics", "songStatisticsTapped", "song_statistics_tapped", {"course", "chapter", "difficulty", "song_name"}, 4, 0},
    {AnalyticsEvent::songInfoTapped, "CoursesAnalytics", "songInfoTapped", "song_info_tapped", {"course", "chapter", "song_name"}, 3, 0},
    {AnalyticsEvent::courseTapped, "CoursesAnalytics", "courseTapped", "course_tapped", {"course"}, 1, 0},
    {AnalyticsEvent::noteHighwayCancelled, "CoursesAnalytics", "noteHighwayCancelled", "note_highway_cancelled", {}, 0, 0},
    {AnalyticsEvent::activityTapped, "CoursesAnalytics", "activityTapped", "activity_tapped", {"signed_in"}, 1, 0},
    {AnalyticsEvent::coursesTapped, "CoursesAnalytics", "coursesTapped", "courses_tapped", {"signed_in"}, 1, 0},
    {AnalyticsEvent::performanceFinished, "CoursesAnalytics", "performanceFinished", "performance_finished", {"score", "course", "chapter", "difficulty", "song_name"}, 5, 0},
    {AnalyticsEvent::resetScore, "CoursesAnalytics", "resetScore", "reset_score", {}, 0, 0},
    {AnalyticsEvent::logWindowsKeyboardId, "FreePlayAnalytics", "logWindowsKeyboardId", "windows_keyboard_updated", {"keyboard"}, 1, 0},
    {AnalyticsEvent::logMacKeyboardId, "FreePlayAnalytics", "logMacKeyboardId", "mac_keyboard_updated", {"keyboard"}, 1, 0},
    {AnalyticsEvent::logDrumHit, "FreePlayAnalytics", "logDrumHit", "drum_hit", {"name", "preset", "location", "velocity"}, 4, 0},
    {AnalyticsEvent::supportEmailTapped, "FreePlayAnalytics", "supportEmailTapped", "support_email_tapped", {}, 0, 0},
    {AnalyticsEvent::feedbackTapped, "FreePlayAnalytics", "feedbackTapped", "feedback_tapped", {}, 0, 0},
    {AnalyticsEvent::sendTrackingSession, "FreePlayAnalytics", "sendTrackingSession", "finished_tracking_session", {"mode", "device"}, 2, 0},
    {AnalyticsEvent::deviceConnected, "FreePlayAnalytics", "deviceConnected", "device_connected", {"name", "is_volantix"}, 2, 0},
    {AnalyticsEvent::saveRecordingTapped, "FreePlayAnalytics", "saveRecordingTapped", "save_recording_tapped", {"location"}, 1, 0},
    {AnalyticsEvent::shareRecordingTapped, "FreePlayAnalytics", "shareRecordingTapped", "share_recording_tapped", {}, 0, 0},
    {AnalyticsEvent::recordingEnded, "FreePlayAnalytics", "recordingEnded", "recording_ended", {"duration", "orientation", "camera"}, 3, 0},
    {AnalyticsEvent::recordingStarted, "FreePlayAnalytics", "recordingStarted", "recording_started", {}, 0, 0},
    {AnalyticsEvent::preRecordStarted, "FreePlayAnalytics", "preRecordStarted", "pre_record_started", {}, 0, 0},
    {AnalyticsEvent::sensorPlacementChanged, "FreePlayAnalytics", "sensorPlacementChanged", "sensor_placement_changed", {}, 0, 0},
    {AnalyticsEvent::sensorRenamed, "FreePlayAnalytics", "sensorRenamed", "sensor_renamed", {}, 0, 0},
    {AnalyticsEvent::videoPreviewClosed, "FreePlayAnalytics", "videoPreviewClosed", "video_preview_closed", {"saves", "shares"}, 2, 0},
    {AnalyticsEvent::onboardingStarted, "OnboardingAnalytics", "onboardingStarted", "ob_started", {}, 0, 0},
    {AnalyticsEvent::introScreenPresented, "OnboardingAnalytics", "introScreenPresented", "ob_intro_screen_presented", {}, 0, 0},
    {AnalyticsEvent::introExploreTapped, "OnboardingAnalytics", "introExploreTapped", "ob_intro_explore_tapped", {}, 0, 0},
    {AnalyticsEvent::introSignUpTapped, "OnboardingAnalytics", "introSignUpTapped", "ob_intro_sign_up_tapped", {}, 0, 0},
    {AnalyticsEvent::introSignInTapped, "OnboardingAnalytics", "introSignInTapped", "ob_intro_sign_in_tapped", {}, 0, 0},
    {AnalyticsEvent::headphonesScreenPresented, "OnboardingAnalytics", "headphonesScreenPresented", "ob_headphones_screen_presented", {}, 0, 0},
    {AnalyticsEvent::connectScreenPresented, "OnboardingAnalytics", "connectScreenPresented", "ob_connect_screen_presented", {}, 0, 0},
    {AnalyticsEvent::connectButtonTapped, "OnboardingAnalytics", "connectButtonTapped", "ob_connect_button_tapped", {"type"}, 1, 0},
    {AnalyticsEvent::connectedEKitPresented, "OnboardingAnalytics", "connectedEKitPresented", "ob_connected_e_kit_presented", {"duration"}, 1, 0},
    {AnalyticsEvent::connectedContinueTapped, "OnboardingAnalytics", "connectedContinueTapped", "ob_connected_continue_tapped", {"duration"}, 1, 0},
    {AnalyticsEvent::connectedCalibrateTapped, "OnboardingAnalytics", "connectedCalibrateTapped", "ob_connected_calibrate_tapped", {"amount", "duration"}, 2, 0},
    {AnalyticsEvent::connectedAddMoreTapped, "OnboardingAnalytics", "connectedAddMoreTapped", "ob_connected_add_more_tapped", {}, 0, 0},
    {AnalyticsEvent::searchEKitTapped, "OnboardingAnalytics", "searchEKitTapped", "ob_search_e_kit_tapped", {}, 0, 0},
    {AnalyticsEvent::searchEKitChanged, "OnboardingAnalytics", "searchEKitChanged", "ob_search_e_kit_changed", {}, 0, 0},
    {AnalyticsEvent::cableScreen1Presented, "OnboardingAnalytics", "cableScreen1Presented", "ob_cable_screen_1_presented", {}, 0, 0},
    {AnalyticsEvent::bluetoothScreen1Presented, "OnboardingAnalytics", "bluetoothScreen1Presented", "ob_bt_screen_1_presented", {}, 0, 0},
    {AnalyticsEvent::bluetoothScreen2Presented, "OnboardingAnalytics", "bluetoothScreen2Presented", "ob_bt_screen_2_presented", {}, 0, 0},
    {AnalyticsEvent::onboardingHelpTapped, "OnboardingAnalytics", "onboardingHelpTapped", "ob_help_tapped", {"type"}, 1, 0},
    {AnalyticsEvent::fingerDrummingPresented, "OnboardingAnalytics", "fingerDrummingPresented", "ob_finger_drumming_presented", {}, 0, 0},
    {AnalyticsEvent::fingerDrummingBackTapped, "OnboardingAnalytics", "fingerDrummingBackTapped", "ob_finger_drumming_back_tapped", {}, 0, 0},
    {AnalyticsEvent::fingerDrummingContinueTapped, "OnboardingAnalytics", "fingerDrummingContinueTapped", "ob_finger_drumming_continue_tapped", {}, 0, 0},
    {AnalyticsEvent::howToFingerDrumPresented, "OnboardingAnalytics", "howToFingerDrumPresented", "ob_how_to_finger_drum_presented", {}, 0, 0},
    {AnalyticsEvent::howToFingerDrumBackTapped, "OnboardingAnalytics", "howToFingerDrumBackTapped", "ob_how_to_finger_drum_back_tapped", {}, 0, 0},
    {AnalyticsEvent::howToFingerDrumContinueTapped, "OnboardingAnalytics", "howToFingerDrumContinueTapped", "ob_how_to_finger_drum_continue_tapped", {}, 0, 0},
    {AnalyticsEvent::calibrateScreenPresented, "OnboardingAnalytics", "calibrateScreenPresented", "ob_calibrate_screen_presented", {}, 0, 0},
    {AnalyticsEvent::calibrateSensorsBackTapped, "OnboardingAnalytics", "calibrateSensorsBackTapped", "ob_calibrate_sensors_back_tapped", {}, 0, 0},
    {AnalyticsEvent::calibrateContinueTapped, "OnboardingAnalytics", "calibrateContinueTapped", "ob_calibrate_continue_tapped", {"duration"}, 1, 0},
    {AnalyticsEvent::howToPlayContinueTapped, "OnboardingAnalytics", "howToPlayContinueTapped", "ob_how_to_play_continue_tapped", {"duration"}, 1, 0},
    {AnalyticsEvent::turnOnScreenPresented, "OnboardingAnalytics", "turnOnScreenPresented", "ob_turn_on_screen_presented", {}, 0, 0},
    {AnalyticsEvent::avoidBackTapped, "OnboardingAnalytics", "avoidBackTapped", "ob_avoid_hitting_back_tapped", {}, 0, 0},
    {AnalyticsEvent::avoidHittingContinueTapped, "OnboardingAnalytics", "avoidHittingContinueTapped", "ob_avoid_hitting_continue_tapped", {"duration"}, 1, 0},
    {AnalyticsEvent::excessiveMovementBackTapped, "OnboardingAnalytics", "excessiveMovementBackTapped", "ob_excessive_movement_back_tapped", {}, 0, 0},
    {AnalyticsEvent::excessiveMovementContinueTapped, "OnboardingAnalytics", "excessiveMovementContinueTapped", "ob_excessive_movement_continue_tapped", {"duration"}, 1, 0},
    {AnalyticsEvent::tutorialFinished, "OnboardingAnalytics", "tutorialFinished", "ob_tutorial_finished", {"duration", "stops"}, 2, 0},
    {AnalyticsEvent::onboardingFinished, "OnboardingAnalytics", "onboardingFinished", "ob_finished", {"location", "triedTutorial", "duration"}, 3, 0},
    {AnalyticsEvent::tooltipTabBarPresented, "OnboardingAnalytics", "tooltipTabBarPresented", "tooltip_tab_bar_presented", {}, 0, 0},
    {AnalyticsEvent::tooltipTabBarNextTapped, "OnboardingAnalytics", "tooltipTabBarNextTapped", "tooltip_tab_bar_next_tapped", {"duration", "type"}, 2, 0},
    {AnalyticsEvent::tooltipTabBarFinished, "OnboardingAnalytics", "tooltipTabBarFinished", "tooltip_tab_bar_finished", {"duration"}, 1, 0},
    {AnalyticsEvent::surveyExperiencePresented, "RetentionAnalytics", "surveyExperiencePresented", "survey_experience_presented", {}, 0, 0},
    {AnalyticsEvent::surveyPositiveExperience, "RetentionAnalytics", "surveyPositiveExperience", "survey_positive_experience", {}, 0, 0},
    {AnalyticsEvent::surveyNegativeExperience, "RetentionAnalytics", "surveyNegativeExperience", "survey_negative_experience", {}, 0, 0},
    {AnalyticsEvent::surveyExperienceFinished, "RetentionAnalytics", "surveyExperienceFinished", "survey_experience_finished", {"duration"}, 1, 0},
    {AnalyticsEvent::surveyExperienceDismissed, "RetentionAnalytics", "surveyExperienceDismissed", "survey_experience_dismissed", {}, 0, 0},
    {AnalyticsEvent::surveySkipReviewTapped, "RetentionAnalytics", "surveySkipReviewTapped", "survey_skip_review_tapped", {}, 0, 0},
    {AnalyticsEvent::surveySkipFeedbackTapped, "RetentionAnalytics", "surveySkipFeedbackTapped", "survey_skip_feedback_tapped", {}, 0, 0},
    {AnalyticsEvent::surveyConnectionIssuePresented, "RetentionAnalytics", "surveyConnectionIssuePresented", "survey_connection_issue_presented", {}, 0, 0},
    {AnalyticsEvent::surveyConnectionIssueDeclined, "RetentionAnalytics", "surveyConnectionIssueDeclined", "survey_connection_issue_declined", {}, 0, 0},
    {AnalyticsEvent::surveyConnectionIssueFinished, "RetentionAnalytics", "surveyConnectionIssueFinished", "survey_connection_issue_finished", {}, 0, 0},
}};
// clang-format on

constexpr bool rowsFollowTheEvents()
{
    // Runs at compile time, for the static_assert below. The array's length is fixed by
    // kEventCount, so a forgotten row does not shorten it: the rows behind the gap move up and the
    // tail is filled with a zeroed row. That row's event has the value 0, which differs from its
    // index, so the gap is found here. One row too many does not get this far, because the array
    // refuses the extra initializer.
    for (std::size_t i = 0; i < kRows.size(); ++i)
    {
        // Compares position with enumerator value. If the first two rows were swapped, index 0
        // would hold logOutTapped, whose value is 1, and the check would give false at once.
        if (std::size_t(kRows[i].event) != i)
        {
            return false;
        }
    }
    return true;
}
// A new event needs its enumerator and its row at the same position, or the build stops here. Only
// the event column is checked. The keys, keyCount and onlyWhenGiven of a row have to be kept in
// agreement by whoever edits it: keyCount is the number of leading keys in use, and a bit of
// onlyWhenGiven refers to a key by its index.
static_assert(rowsFollowTheEvents(), "the rows follow the order of AnalyticsEvent");
} // namespace

// Hands out the table itself, not a copy. It has static storage, so the reference stays valid for
// the whole run, and element i is the row of the event with the value i.
const std::array<AnalyticsEventRow, AnalyticsCatalogue::kEventCount>& AnalyticsCatalogue::rows()
{
    return kRows;
}

// The event must be a real one. AnalyticsEvent::count equals the number of rows and so lies one
// past the last index, and the array access does not check its range. The reference points into
// the constant table and may be kept.
const AnalyticsEventRow& AnalyticsCatalogue::row(AnalyticsEvent event)
{
    // The lookup relies on the order proved above. For example, privacyPolicyTapped has the value
    // 4 and finds the fifth row, the one named "privacy_policy_tapped".
    return kRows[std::size_t(event)];
}

// This name is not filled in by log(): a missing value stays missing there, so a caller that wants
// the standard kit reported has to pass this text as the value.
QString AnalyticsCatalogue::standardKitName()
{
    return QStringLiteral("Standard");
}

// Pairs values with keys purely by position, so neither the compiler nor this function notices two
// values of the same kind in the wrong order. For updateLanguageTapped the keys are "from" and
// "to": the values "en" and "de" give from=en and to=de, and passing them the other way round
// reports the opposite change. The values are copied into the parameter list, so the caller's
// braces need to live no longer than the call.
void AnalyticsCatalogue::log(AnalyticsController& controller, AnalyticsEvent event,
                             std::initializer_list<QVariant> values)
{
    const AnalyticsEventRow& entry = row(event);
    // Catches a caller whose value count does not match the row, in builds with Qt assertions on.
    // Where they are compiled out, the loop below settles a mismatch: surplus values are dropped,
    // and keys without a value are not sent at all. A none value that is meant to be reported must
    // therefore still be passed, as an invalid QVariant, to keep the count right. The cast avoids
    // comparing an unsigned size with the signed keyCount.
    Q_ASSERT(int(values.size()) == entry.keyCount);
    AnalyticsParameters parameters;
    // keyCount is the upper limit; the list ends up shorter when an optional value is left out.
    // For an event without keys it stays empty.
    parameters.reserve(entry.keyCount);
    // Numbers the values in the caller's order. The same number selects the key in the row and the
    // bit in onlyWhenGiven, which is what ties the three together.
    int index = 0;
    for (const QVariant& value : values)
    {
        // Reached with a surplus value only where the assertion above is compiled out. Stopping
        // here keeps the access to keys within the entries the row really fills; the entries after
        // keyCount are null pointers, and past kMaxKeys there are none.
        if (index >= entry.keyCount)
        {
            break;
        }
        // A value is left out only when its key is marked optional and the value is none.
        // sendUpdateErrors has the mask 3, binary 11, so both of its keys are optional: with a
        // type given but no code, index 0 tests 3 & 1 and the valid type is kept, while index 1
        // tests 3 & 2 and the invalid code is left out. With a mask of 0 the test is false for
        // every key, and a none value goes on to become empty text. An empty string is a valid
        // QVariant, so it is sent even under an optional key.
        const bool leaveOut = (entry.onlyWhenGiven & (1u << index)) != 0 && !value.isValid();
        if (!leaveOut)
        {
            // The key becomes a QString owned by the list, while the value keeps its original
            // kind. Turning values into text is left to the controller, so its event observer
            // still sees a number as a number. Keys are read as Latin-1, so they should stay plain
            // ASCII.
            parameters.append({QLatin1String(entry.keys[std::size_t(index)]), value});
        }
        // Advances for a left-out value too, otherwise the later values would slide under the
        // wrong keys. With no error type and the code 7, index 0 is skipped and 7 still lands
        // under "error_code"; counting only the sent values would put it under "error_type".
        ++index;
    }
    // Only the row's name goes out with the event; its set and method columns are not sent.
    // Neither the staff check nor the test for a client is made before this point, since logEvent
    // does both after informing its observer.
    controller.logEvent(QLatin1String(entry.name), parameters);
}

} // namespace kadenzo
