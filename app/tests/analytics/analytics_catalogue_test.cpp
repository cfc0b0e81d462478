// Every event of the five sets: its name and its keys in order (the
// catalogue's tables as test data), and the values the sets fix or derive.
#include "collector.h"
#include "models/state/user_model.h"

#include "models/provider/model_registry.h"
#include "services/analytics/account_analytics.h"
#include "services/analytics/analytics_catalogue.h"
#include "services/analytics/courses_analytics.h"
#include "services/analytics/free_play_analytics.h"
#include "services/analytics/onboarding_analytics.h"
#include "services/analytics/retention_analytics.h"

#include <gtest/gtest.h>

#include <functional>

namespace kadenzo::test
{
namespace
{

using C = AnalyticsController;

// One event of the catalogue: a call that sends it and what must arrive. The table below is
// compared with AnalyticsCatalogue::rows() index by index, so a new event has to be added at the
// same position in both. The arguments in the calls are mostly free samples, as only names and
// keys are compared here. The two optional values of update_errors are the exception: leaving one
// out would drop its key.
struct CatalogueCase
{
    // Takes the controller as an argument, so the table can be built at start-up, before any test
    // has made a controller.
    std::function<void(C&)> call;
    QString name;
    // In the order of sending, which differs between similar events: drum_preset_changed has "to"
    // before "from", update_language_tapped the reverse. The event's name, sent under "el", is
    // left out and added by the test. Some keys have no matching argument in the call, such as
    // "orientation" of recording_ended or "source" of profile_picture_changed, because the event
    // set fills them in itself.
    QStringList keys;
};

// clang-format off
const QList<CatalogueCase> kCatalogue{
    {[](C& c) { AccountAnalytics::accountCreated(c); }, "account_created", {}},
    {[](C& c) { AccountAnalytics::logOutTapped(c); }, "log_out_tapped", {}},
    {[](C& c) { AccountAnalytics::loggedIn(c); }, "logged_in", {}},
    {[](C& c) { AccountAnalytics::forgotPasswordTapped(c); }, "forgot_password_tapped", {}},
    {[](C& c) { AccountAnalytics::privacyPolicyTapped("PolicyLocation.settings", c); }, "privacy_policy_tapped", {"location"}},
    {[](C& c) { AccountAnalytics::termsOfUseTapped("PolicyLocation.menu", c); }, "terms_of_use_tapped", {"location"}},
    {[](C& c) { AccountAnalytics::deleteAccountTapped(c); }, "delete_account_tapped", {}},
    {[](C& c) { AccountAnalytics::changePasswordTapped(c); }, "change_password_tapped", {}},
    {[](C& c) { AccountAnalytics::changeEmailTapped(c); }, "change_email_tapped", {}},
    {[](C& c) { AccountAnalytics::usernameChanged(c); }, "username_changed", {}},
    {[](C& c) { AccountAnalytics::nameChanged(c); }, "name_changed", {}},
    {[](C& c) { AccountAnalytics::profilePictureChanged(c); }, "profile_picture_changed", {"source"}},
    {[](C& c) { AccountAnalytics::deletedProfilePicture(c); }, "deleted_profile_picture", {}},
    {[](C& c) { AccountAnalytics::updateLanguageTapped(QString("de"), "fr", c); }, "update_language_tapped", {"from", "to"}},
    {[](C& c) { AccountAnalytics::sendGestureControlsTapped(c); }, "gesture_controls_tapped", {}},
    {[](C& c) { AccountAnalytics::sendKneeSensorSetupTapped(c); }, "knee_sensor_setup_tapped", {}},
    {[](C& c) { AccountAnalytics::sendStickSensorSetupTapped(c); }, "stick_sensor_setup_tapped", {}},
    {[](C& c) { AccountAnalytics::sendBatteryLevelTapped(c); }, "battery_level_tapped", {}},
    {[](C& c) { AccountAnalytics::handednessChanged(true, false, c); }, "handedness_changed", {"to", "apply_to_all"}},
    {[](C& c) { AccountAnalytics::twistGestureChanged(2, true, c); }, "twist_gesture_changed", {"gesture", "apply_to_all"}},
    {[](C& c) { AccountAnalytics::drumPresetChanged(QString("Jazz"), QString("Rock"), c); }, "drum_preset_changed", {"to", "from"}},
    {[](C& c) { AccountAnalytics::resendCodeRequested(c); }, "resend_code_requested", {}},
    {[](C& c) { AccountAnalytics::emailVerified("VerifyAccountType.signUp", c); }, "email_verified", {"type"}},
    {[](C& c) { AccountAnalytics::sendUpdateFinished(c); }, "update_finished", {}},
    {[](C& c) { AccountAnalytics::sendUpdateErrors(QString("timeout"), 7, c); }, "update_errors", {"error_type", "error_code"}},
    {[](C& c) { AccountAnalytics::createAccountTapped("SignUpLocation.settings", c); }, "create_account_tapped", {"location"}},
    {[](C& c) { AccountAnalytics::logInTapped("SignUpLocation.settings", c); }, "log_in_tapped", {"location"}},
    {[](C& c) { AccountAnalytics::skipLogInTapped(c); }, "skip_log_in_tapped", {"location"}},
    {[](C& c) { CoursesAnalytics::bpmChanged(c); }, "bpm_changed", {}},
    {[](C& c) { CoursesAnalytics::drumPlaybackVolumeChanged(c); }, "drum_playback_volume_changed", {}},
    {[](C& c) { CoursesAnalytics::drumVolumeChanged(c); }, "drum_volume_changed", {}},
    {[](C& c) { CoursesAnalytics::metronomeVolumeChanged(c); }, "metronome_volume_changed", {}},
    {[](C& c) { CoursesAnalytics::instrumentalVolumeChanged(c); }, "instrumental_volume_changed", {}},
    {[](C& c) { CoursesAnalytics::vocalVolumeChanged(c); }, "vocal_volume_changed", {}},
    {[](C& c) { CoursesAnalytics::practiceSong("Rock Basics", 3, "Basic", "Back Beat", c); }, "practice_song", {"course", "chapter", "difficulty", "song_name"}},
    {[](C& c) { CoursesAnalytics::performSong("Rock Basics", 3, "Moderate", "Back Beat", c); }, "perform_song", {"course", "chapter", "difficulty", "song_name"}},
    {[](C& c) { CoursesAnalytics::sectionLoopChanged(c); }, "section_loop_changed", {}},
    {[](C& c) { CoursesAnalytics::chapterTapped("Rock Basics", 3, c); }, "chapter_tapped", {"course", "chapter"}},
    {[](C& c) { CoursesAnalytics::activitySwitchedInterval(c); }, "activity_switched_interval", {}},
    {[](C& c) { CoursesAnalytics::activitySwitchedType("Week", "Month", c); }, "activity_switched_type", {"from", "to"}},
    {[](C& c) { CoursesAnalytics::songStatisticsTapped("Rock Basics", 3, "Challenging", "Back Beat", c); }, "song_statistics_tapped", {"course", "chapter", "difficulty", "song_name"}},
    {[](C& c) { CoursesAnalytics::songInfoTapped("Rock Basics", 3, "Back Beat", c); }, "song_info_tapped", {"course", "chapter", "song_name"}},
    {[](C& c) { CoursesAnalytics::courseTapped("Rock Basics", c); }, "course_tapped", {"course"}},
    {[](C& c) { CoursesAnalytics::noteHighwayCancelled(c); }, "note_highway_cancelled", {}},
    {[](C& c) { CoursesAnalytics::activityTapped(true, c); }, "activity_tapped", {"signed_in"}},
    {[](C& c) { CoursesAnalytics::coursesTapped(false, c); }, "courses_tapped", {"signed_in"}},
    {[](C& c) { CoursesAnalytics::performanceFinished(87.5, "Rock Basics", 3, "Basic", "Back Beat", c); }, "performance_finished", {"score", "course", "chapter", "difficulty", "song_name"}},
    {[](C& c) { CoursesAnalytics::resetScore(c); }, "reset_score", {}},
    {[](C& c) { FreePlayAnalytics::logWindowsKeyboardId(1031, c); }, "windows_keyboard_updated", {"keyboard"}},
    {[](C& c) { FreePlayAnalytics::logMacKeyboardId(40, c); }, "mac_keyboard_updated", {"keyboard"}},
    {[](C& c) { FreePlayAnalytics::logDrumHit("snare", QString("Rock"), DrumHitLocation::stick, 100.0, c); }, "drum_hit", {"name", "preset", "location", "velocity"}},
    {[](C& c) { FreePlayAnalytics::supportEmailTapped(c); }, "support_email_tapped", {}},
    {[](C& c) { FreePlayAnalytics::feedbackTapped(c); }, "feedback_tapped", {}},
    {[](C& c) { FreePlayAnalytics::sendTrackingSession("FreePlay", "Volantix", c); }, "finished_tracking_session", {"mode", "device"}},
    {[](C& c) { FreePlayAnalytics::deviceConnected("E-Kit", false, c); }, "device_connected", {"name", "is_volantix"}},
    {[](C& c) { FreePlayAnalytics::saveRecordingTapped(SaveRecordingLocation::saveButton, c); }, "save_recording_tapped", {"location"}},
    {[](C& c) { FreePlayAnalytics::shareRecordingTapped(c); }, "share_recording_tapped", {}},
    {[](C& c) { FreePlayAnalytics::recordingEnded(12, CameraLensDirection::front, c); }, "recording_ended", {"duration", "orientation", "camera"}},
    {[](C& c) { FreePlayAnalytics::recordingStarted(c); }, "recording_started", {}},
    {[](C& c) { FreePlayAnalytics::preRecordStarted(c); }, "pre_record_started", {}},
    {[](C& c) { FreePlayAnalytics::sensorPlacementChanged(c); }, "sensor_placement_changed", {}},
    {[](C& c) { FreePlayAnalytics::sensorRenamed(c); }, "sensor_renamed", {}},
    {[](C& c) { FreePlayAnalytics::videoPreviewClosed(1, 2, c); }, "video_preview_closed", {"saves", "shares"}},
    {[](C& c) { OnboardingAnalytics::onboardingStarted(c); }, "ob_started", {}},
    {[](C& c) { OnboardingAnalytics::introScreenPresented(c); }, "ob_intro_screen_presented", {}},
    {[](C& c) { OnboardingAnalytics::introExploreTapped(c); }, "ob_intro_explore_tapped", {}},
    {[](C& c) { OnboardingAnalytics::introSignUpTapped(c); }, "ob_intro_sign_up_tapped", {}},
    {[](C& c) { OnboardingAnalytics::introSignInTapped(c); }, "ob_intro_sign_in_tapped", {}},
    {[](C& c) { OnboardingAnalytics::headphonesScreenPresented(c); }, "ob_headphones_screen_presented", {}},
    {[](C& c) { OnboardingAnalytics::connectScreenPresented(c); }, "ob_connect_screen_presented", {}},
    {[](C& c) { OnboardingAnalytics::connectButtonTapped("Touch Screen", c); }, "ob_connect_button_tapped", {"type"}},
    {[](C& c) { OnboardingAnalytics::connectedEKitPresented(10, c); }, "ob_connected_e_kit_presented", {"duration"}},
    {[](C& c) { OnboardingAnalytics::connectedContinueTapped(10, c); }, "ob_connected_continue_tapped", {"duration"}},
    {[](C& c) { OnboardingAnalytics::connectedCalibrateTapped(2, 30, c); }, "ob_connected_calibrate_tapped", {"amount", "duration"}},
    {[](C& c) { OnboardingAnalytics::connectedAddMoreTapped(c); }, "ob_connected_add_more_tapped", {}},
    {[](C& c) { OnboardingAnalytics::searchEKitTapped(c); }, "ob_search_e_kit_tapped", {}},
    {[](C& c) { OnboardingAnalytics::searchEKitChanged(c); }, "ob_search_e_kit_changed", {}},
    {[](C& c) { OnboardingAnalytics::cableScreen1Presented(c); }, "ob_cable_screen_1_presented", {}},
    {[](C& c) { OnboardingAnalytics::bluetoothScreen1Presented(c); }, "ob_bt_screen_1_presented", {}},
    {[](C& c) { OnboardingAnalytics::bluetoothScreen2Presented(c); }, "ob_bt_screen_2_presented", {}},
    {[](C& c) { OnboardingAnalytics::onboardingHelpTapped("connect", c); }, "ob_help_tapped", {"type"}},
    {[](C& c) { OnboardingAnalytics::fingerDrummingPresented(c); }, "ob_finger_drumming_presented", {}},
    {[](C& c) { OnboardingAnalytics::fingerDrummingBackTapped(c); }, "ob_finger_drumming_back_tapped", {}},
    {[](C& c) { OnboardingAnalytics::fingerDrummingContinueTapped(c); }, "ob_finger_drumming_continue_tapped", {}},
    {[](C& c) { OnboardingAnalytics::howToFingerDrumPresented(c); }, "ob_how_to_finger_drum_presented", {}},
    {[](C& c) { OnboardingAnalytics::howToFingerDrumBackTapped(c); }, "ob_how_to_finger_drum_back_tapped", {}},
    {[](C& c) { OnboardingAnalytics::howToFingerDrumContinueTapped(c); }, "ob_how_to_finger_drum_continue_tapped", {}},
    {[](C& c) { OnboardingAnalytics::calibrateScreenPresented(c); }, "ob_calibrate_screen_presented", {}},
    {[](C& c) { OnboardingAnalytics::calibrateSensorsBackTapped(c); }, "ob_calibrate_sensors_back_tapped", {}},
    {[](C& c) { OnboardingAnalytics::calibrateContinueTapped(10, c); }, "ob_calibrate_continue_tapped", {"duration"}},
    {[](C& c) { OnboardingAnalytics::howToPlayContinueTapped(10, c); }, "ob_how_to_play_continue_tapped", {"duration"}},
    {[](C& c) { OnboardingAnalytics::turnOnScreenPresented(c); }, "ob_turn_on_screen_presented", {}},
    {[](C& c) { OnboardingAnalytics::avoidBackTapped(c); }, "ob_avoid_hitting_back_tapped", {}},
    {[](C& c) { OnboardingAnalytics::avoidHittingContinueTapped(10, c); }, "ob_avoid_hitting_continue_tapped", {"duration"}},
    {[](C& c) { OnboardingAnalytics::excessiveMovementBackTapped(c); }, "ob_excessive_movement_back_tapped", {}},
    {[](C& c) { OnboardingAnalytics::excessiveMovementContinueTapped(10, c); }, "ob_excessive_movement_continue_tapped", {"duration"}},
    {[](C& c) { OnboardingAnalytics::tutorialFinished(95, 4, c); }, "ob_tutorial_finished", {"duration", "stops"}},
    {[](C& c) { OnboardingAnalytics::onboardingFinished("finger_drumming", 300, c); }, "ob_finished", {"location", "triedTutorial", "duration"}},
    {[](C& c) { OnboardingAnalytics::tooltipTabBarPresented(c); }, "tooltip_tab_bar_presented", {}},
    {[](C& c) { OnboardingAnalytics::tooltipTabBarNextTapped(5, TooltipLocation::courses, c); }, "tooltip_tab_bar_next_tapped", {"duration", "type"}},
    {[](C& c) { OnboardingAnalytics::tooltipTabBarFinished(10, c); }, "tooltip_tab_bar_finished", {"duration"}},
    {[](C& c) { RetentionAnalytics::surveyExperiencePresented(c); }, "survey_experience_presented", {}},
    {[](C& c) { RetentionAnalytics::surveyPositiveExperience(c); }, "survey_positive_experience", {}},
    {[](C& c) { RetentionAnalytics::surveyNegativeExperience(c); }, "survey_negative_experience", {}},
    {[](C& c) { RetentionAnalytics::surveyExperienceFinished(10, c); }, "survey_experience_finished", {"duration"}},
    {[](C& c) { RetentionAnalytics::surveyExperienceDismissed(c); }, "survey_experience_dismissed", {}},
    {[](C& c) { RetentionAnalytics::surveySkipReviewTapped(c); }, "survey_skip_review_tapped", {}},
    {[](C& c) { RetentionAnalytics::surveySkipFeedbackTapped(c); }, "survey_skip_feedback_tapped", {}},
    {[](C& c) { RetentionAnalytics::surveyConnectionIssuePresented(c); }, "survey_connection_issue_presented", {}},
    {[](C& c) { RetentionAnalytics::surveyConnectionIssueDeclined(c); }, "survey_connection_issue_declined", {}},
    {[](C& c) { RetentionAnalytics::surveyConnectionIssueFinished(c); }, "survey_connection_issue_finished", {}},
};
// clang-format on

class AnalyticsCatalogueTest : public testing::Test
{
protected:
    // The hits of `calls`, sent one after the other.
    QList<Hit> hitsOf(const QList<std::function<void(C&)>>& calls)
    {
        // The calls go out in list order and callers match hits to calls by index, so the order
        // must be kept.
        for (const auto& call : calls)
        {
            call(controller);
        }
        // Hits arrive later than the call that sends them, so this waits until there are as many
        // as calls. It is an EXPECT because an ASSERT cannot be used in a function that returns a
        // value. After a timeout the hits received so far are still returned, so a caller that
        // indexes them must check their number first.
        EXPECT_TRUE(collector.waitForHits(int(calls.size())));
        // The collector belongs to the fixture, and the tests here call this once each, so hits of
        // different tests do not mix.
        return collector.hits();
    }
    // With no hit at all, value(0) gives an empty Hit instead of reading past the end. The test
    // then fails on its comparison as well as on the wait, but does not crash.
    Hit hitOf(const std::function<void(C&)>& call) { return hitsOf({call}).value(0); }

    // No model is provided to this registry; it is there for the staff check that the controller
    // asks for.
    ModelRegistry registry;
    Collector collector;
    // Has to stay last: its initialiser uses the registry and the collector, and members are built
    // in the order they are declared. It is also destroyed first, while the two it was built from
    // still exist.
    AnalyticsController controller{UserModel::staffCheck(registry), collector.settings()};
};

// Sends the whole table through one controller and checks three things at each index: the name in
// the hit, the keys in their order, and the name in the catalogue's own row.
TEST_F(AnalyticsCatalogueTest, EveryEventHasItsNameAndKeysInOrder)
{
    // Stops the test when the table and the catalogue differ in length. An event missing on either
    // side is found here, and the loop below can then index rows() without running past its end.
    ASSERT_EQ(AnalyticsCatalogue::rows().size(), std::size_t(kCatalogue.size()));
    QList<std::function<void(C&)>> calls;
    for (const auto& entry : kCatalogue)
    {
        calls.append(entry.call);
    }
    const QList<Hit> hits = hitsOf(calls);
    // An ASSERT, because a single lost or doubled hit would shift those after it and make the loop
    // compare unrelated events.
    ASSERT_EQ(hits.size(), kCatalogue.size());
    for (qsizetype i = 0; i < hits.size(); ++i)
    {
        const auto& expected = kCatalogue[i];
        EXPECT_EQ(valueOf(hits[i], "el"), expected.name);
        // The name's key comes first and the event's own keys follow. Lists are compared, not
        // sets, so a changed order fails too. An event without parameters must give just {"el"}.
        // The name is printed on failure, as the lists alone would not tell which event it was.
        EXPECT_EQ(ownKeysOf(hits[i]), QStringList{"el"} + expected.keys) << expected.name.toStdString();
        // The row has to carry the same name as the hit, so the published table cannot drift from
        // what is really sent.
        EXPECT_EQ(QString::fromLatin1(AnalyticsCatalogue::rows()[std::size_t(i)].name), expected.name);
    }
}

// Checks one key of one event. An event with several values worth checking appears more than once,
// as handednessChanged does for "to" and for "apply_to_all".
struct ValueCase
{
    // Becomes part of the test's name. GoogleTest wants such names unique and made of letters and
    // digits, hence no spaces or hyphens.
    const char* label;
    std::function<void(C&)> call;
    QString key;
    // The text as it arrives in the hit: a bool reads "Yes" or "No" and a real number keeps its
    // decimals.
    QString value;
};

// The base is already a test fixture, so only the parameter interface is added. Each value runs
// with its own controller and collector, which is why the first hit is sure to be the one of its
// call.
class AnalyticsCatalogueValueTest : public AnalyticsCatalogueTest,
                                    public testing::WithParamInterface<ValueCase>
{
};

// Covers what the table above cannot show, namely values that the event sets choose themselves or
// translate from an argument.
TEST_P(AnalyticsCatalogueValueTest, SendsTheValueItFixesOrDerives)
{
    EXPECT_EQ(valueOf(hitOf(GetParam().call), GetParam().key), GetParam().value);
}

// An empty preset, typed so that it can be passed in either position of drumPresetChanged. The
// event must then say "Standard" for that side.
const std::optional<QString> kNoKit;

// The cases fall into three groups. Fixed values have no argument behind them, such as the
// location of skipLogInTapped. Fallbacks replace a missing value: no preset becomes "Standard" and
// no stored language becomes "en". Translations turn an argument into text: gesture 0 to
// "left_handed" and 3 to "use_ride_gesture", true to "Yes", and 90.0 to "90.0" rather than "90".
// Mind the argument order: drumPresetChanged takes the new preset first, updateLanguageTapped the
// old language first.
INSTANTIATE_TEST_SUITE_P(
    Values, AnalyticsCatalogueValueTest,
    testing::Values(
        ValueCase{"presetFromStandard",
                  [](C& c) { AccountAnalytics::drumPresetChanged(QString("Jazz"), kNoKit, c); }, "from",
                  "Standard"},
        ValueCase{"presetToStandard",
                  [](C& c) { AccountAnalytics::drumPresetChanged(kNoKit, QString("Jazz"), c); }, "to",
                  "Standard"},
        ValueCase{"skipLogInAlwaysOnboarding", [](C& c) { AccountAnalytics::skipLogInTapped(c); }, "location",
                  "SignUpLocation.onboarding"},
        ValueCase{"pictureFromGallery", [](C& c) { AccountAnalytics::profilePictureChanged(c); }, "source",
                  "ImageSource.gallery"},
        ValueCase{"languageFromEnglishWhenNoneStored",
                  [](C& c) { AccountAnalytics::updateLanguageTapped(std::nullopt, "de", c); }, "from", "en"},
        ValueCase{"leftHanded", [](C& c) { AccountAnalytics::handednessChanged(true, true, c); }, "to",
                  "left"},
        ValueCase{"rightHanded", [](C& c) { AccountAnalytics::handednessChanged(false, true, c); }, "to",
                  "right"},
        ValueCase{"applyToAll", [](C& c) { AccountAnalytics::handednessChanged(false, true, c); },
                  "apply_to_all", "Yes"},
        ValueCase{"gestureLeftHanded", [](C& c) { AccountAnalytics::twistGestureChanged(0, false, c); },
                  "gesture", "left_handed"},
        ValueCase{"gestureHiHat", [](C& c) { AccountAnalytics::twistGestureChanged(1, false, c); }, "gesture",
                  "use_hi_hat_gesture"},
        ValueCase{"gestureSnare", [](C& c) { AccountAnalytics::twistGestureChanged(2, false, c); }, "gesture",
                  "use_snare_gesture"},
        ValueCase{"gestureRide", [](C& c) { AccountAnalytics::twistGestureChanged(3, false, c); }, "gesture",
                  "use_ride_gesture"},
        ValueCase{"signedInButUnverified", [](C& c) { CoursesAnalytics::activityTapped(false, c); },
                  "signed_in", "No"},
        ValueCase{"gradeAsReal",
                  [](C& c) { CoursesAnalytics::performanceFinished(90.0, "Rock", 1, "Basic", "Song", c); },
                  "score", "90.0"},
        ValueCase{"saveButton",
                  [](C& c) { FreePlayAnalytics::saveRecordingTapped(SaveRecordingLocation::saveButton, c); },
                  "location", "save_button"},
        ValueCase{"confirmationDialog",
                  [](C& c)
                  { FreePlayAnalytics::saveRecordingTapped(SaveRecordingLocation::confirmationDialog, c); },
                  "location", "confirmation_dialog"},
        ValueCase{"portrait",
                  [](C& c) { FreePlayAnalytics::recordingEnded(3, CameraLensDirection::back, c); },
                  "orientation", "portrait"},
        ValueCase{"backCamera",
                  [](C& c) { FreePlayAnalytics::recordingEnded(3, CameraLensDirection::back, c); }, "camera",
                  "back"},
        ValueCase{"externalCamera",
                  [](C& c) { FreePlayAnalytics::recordingEnded(3, CameraLensDirection::external, c); },
                  "camera", "external"},
        ValueCase{"triedTutorial", [](C& c) { OnboardingAnalytics::onboardingFinished("intro", 40, c); },
                  "triedTutorial", "Yes"},
        ValueCase{"tourTutorial",
                  [](C& c) { OnboardingAnalytics::tooltipTabBarNextTapped(2, TooltipLocation::tutorial, c); },
                  "type", "tutorial"},
        ValueCase{"tourActivity",
                  [](C& c) { OnboardingAnalytics::tooltipTabBarNextTapped(2, TooltipLocation::activity, c); },
                  "type", "activity"},
        ValueCase{"volantixFlag", [](C& c) { FreePlayAnalytics::deviceConnected("VX2 Sticks", true, c); },
                  "is_volantix", "Yes"}),
    [](const testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.label); });

// One combination of the two optional arguments of sendUpdateErrors, with the keys that must be
// left in the hit.
struct UpdateErrorsCase
{
    const char* label;
    std::optional<QString> errorType;
    // A number here, but text in the hit, so the test converts it before comparing.
    std::optional<int> errorCode;
    // Without "el", like the keys of the catalogue's table.
    QStringList keys;
};

// A fixture of its own, because GoogleTest binds one parameter type to a fixture and these cases
// need other fields than ValueCase.
class UpdateErrorsTest : public AnalyticsCatalogueTest, public testing::WithParamInterface<UpdateErrorsCase>
{
};

// A missing value must take its key with it. Sending the key with an empty value instead would
// fail the comparison of the keys.
TEST_P(UpdateErrorsTest, SendsOnlyTheGivenValues)
{
    const auto& param = GetParam();
    // Capturing by reference is enough: hitOf() makes the call and waits for the hit before it
    // returns, and the parameter lives as long as the test.
    const Hit hit =
        hitOf([&param](C& c) { AccountAnalytics::sendUpdateErrors(param.errorType, param.errorCode, c); });
    // With both values given, the type stands before the code. With neither, the event is still
    // sent and carries its name alone.
    EXPECT_EQ(ownKeysOf(hit), QStringList{"el"} + param.keys);
    // The optional may be read only when it holds a value. Two of the four cases have a code, and
    // there 17 must arrive as "17"; the text of the type is not compared here.
    if (param.errorCode)
    {
        EXPECT_EQ(valueOf(hit, "error_code"), QString::number(*param.errorCode));
    }
}

// Two optional arguments give four combinations, and all four are listed. The single ones matter
// most: they show that either key can be left out without affecting the other.
INSTANTIATE_TEST_SUITE_P(
    Given, UpdateErrorsTest,
    testing::Values(UpdateErrorsCase{"neither", std::nullopt, std::nullopt, {}},
                    UpdateErrorsCase{"onlyCode", std::nullopt, 17, {"error_code"}},
                    UpdateErrorsCase{"onlyType", QString("timeout"), std::nullopt, {"error_type"}},
                    UpdateErrorsCase{"both", QString("timeout"), 17, {"error_type", "error_code"}}),
    [](const testing::TestParamInfo<UpdateErrorsCase>& info) { return std::string(info.param.label); });

} // namespace
} // namespace kadenzo::test
