#pragma once

#include "models/enums/tooltip_location.h"
#include "services/analytics/analytics_controller.h"

#include <QString>

namespace kadenzo
{

// Usage events of the first-run guide ("ob_") and the tab-bar tour ("tooltip_tab_bar_").
//
// Each method sends its event with the values given in the order of its
// parameter keys to `controller`, the app's gateway the caller was handed.
// Never blocks, never fails towards the caller.
// UI thread only.
class OnboardingAnalytics
{
public:
    // "ob_started" (no parameters).
    static void onboardingStarted(AnalyticsController& controller);
    // "ob_intro_screen_presented" (no parameters).
    static void introScreenPresented(AnalyticsController& controller);
    // "ob_intro_explore_tapped" (no parameters).
    static void introExploreTapped(AnalyticsController& controller);
    // "ob_intro_sign_up_tapped" (no parameters).
    static void introSignUpTapped(AnalyticsController& controller);
    // "ob_intro_sign_in_tapped" (no parameters).
    static void introSignInTapped(AnalyticsController& controller);
    // "ob_headphones_screen_presented" (no parameters).
    static void headphonesScreenPresented(AnalyticsController& controller);
    // "ob_connect_screen_presented" (no parameters).
    static void connectScreenPresented(AnalyticsController& controller);
    // "ob_connect_button_tapped" (type). `type`: "Electronic Drum Kit" or "Touch Screen".
    static void connectButtonTapped(const QString& type, AnalyticsController& controller);
    // "ob_connected_e_kit_presented" (duration).
    static void connectedEKitPresented(int duration, AnalyticsController& controller);
    // "ob_connected_continue_tapped" (duration).
    static void connectedContinueTapped(int duration, AnalyticsController& controller);
    // "ob_connected_calibrate_tapped" (amount, duration). `amount`: the number of connected devices.
    static void connectedCalibrateTapped(int amount, int duration, AnalyticsController& controller);
    // "ob_connected_add_more_tapped" (no parameters).
    static void connectedAddMoreTapped(AnalyticsController& controller);
    // "ob_search_e_kit_tapped" (no parameters).
    static void searchEKitTapped(AnalyticsController& controller);
    // "ob_search_e_kit_changed" (no parameters).
    static void searchEKitChanged(AnalyticsController& controller);
    // "ob_cable_screen_1_presented" (no parameters).
    static void cableScreen1Presented(AnalyticsController& controller);
    // "ob_bt_screen_1_presented" (no parameters).
    static void bluetoothScreen1Presented(AnalyticsController& controller);
    // "ob_bt_screen_2_presented" (no parameters).
    static void bluetoothScreen2Presented(AnalyticsController& controller);
    // "ob_help_tapped" (type). `type`: the bare name of the `ElectronicKitHelpSource` value.
    static void onboardingHelpTapped(const QString& type, AnalyticsController& controller);
    // "ob_finger_drumming_presented" (no parameters).
    static void fingerDrummingPresented(AnalyticsController& controller);
    // "ob_finger_drumming_back_tapped" (no parameters).
    static void fingerDrummingBackTapped(AnalyticsController& controller);
    // "ob_finger_drumming_continue_tapped" (no parameters).
    static void fingerDrummingContinueTapped(AnalyticsController& controller);
    // "ob_how_to_finger_drum_presented" (no parameters).
    static void howToFingerDrumPresented(AnalyticsController& controller);
    // "ob_how_to_finger_drum_back_tapped" (no parameters).
    static void howToFingerDrumBackTapped(AnalyticsController& controller);
    // "ob_how_to_finger_drum_continue_tapped" (no parameters).
    static void howToFingerDrumContinueTapped(AnalyticsController& controller);
    // "ob_calibrate_screen_presented" (no parameters).
    static void calibrateScreenPresented(AnalyticsController& controller);
    // "ob_calibrate_sensors_back_tapped" (no parameters).
    static void calibrateSensorsBackTapped(AnalyticsController& controller);
    // "ob_calibrate_continue_tapped" (duration).
    static void calibrateContinueTapped(int duration, AnalyticsController& controller);
    // "ob_how_to_play_continue_tapped" (duration).
    static void howToPlayContinueTapped(int duration, AnalyticsController& controller);
    // "ob_turn_on_screen_presented" (no parameters).
    static void turnOnScreenPresented(AnalyticsController& controller);
    // "ob_avoid_hitting_back_tapped" (no parameters).
    static void avoidBackTapped(AnalyticsController& controller);
    // "ob_avoid_hitting_continue_tapped" (duration).
    static void avoidHittingContinueTapped(int duration, AnalyticsController& controller);
    // "ob_excessive_movement_back_tapped" (no parameters).
    static void excessiveMovementBackTapped(AnalyticsController& controller);
    // "ob_excessive_movement_continue_tapped" (duration).
    static void excessiveMovementContinueTapped(int duration, AnalyticsController& controller);
    // "ob_tutorial_finished" (duration, stops).
    static void tutorialFinished(int duration, int stops, AnalyticsController& controller);
    // "ob_finished" (location, triedTutorial, duration). `location`: where the guide ended; the tutorial
    // counts as tried.
    static void onboardingFinished(const QString& location, int duration, AnalyticsController& controller);
    // "tooltip_tab_bar_presented" (no parameters).
    static void tooltipTabBarPresented(AnalyticsController& controller);
    // "tooltip_tab_bar_next_tapped" (duration, type).
    static void tooltipTabBarNextTapped(int duration, TooltipLocation type, AnalyticsController& controller);
    // "tooltip_tab_bar_finished" (duration).
    static void tooltipTabBarFinished(int duration, AnalyticsController& controller);
};

} // namespace kadenzo
