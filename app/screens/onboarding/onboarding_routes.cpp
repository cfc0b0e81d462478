/*
 * Builds the guide's pages, one function per page, and returns each as a plain QWidget, so code
 * that opens a page needs neither its class nor its header. Apart from the two account pages,
 * which come from the screen factory, the pages are created here with new and without a parent.
 * The caller therefore owns the result until it hands it on, for instance by pushing it on the
 * navigator.
 */
#include "models/provider/model_registry.h"
#include "models/state/assignment_model.h"
#include "models/state/drum_kit_model.h"
#include "models/state/onboarding_model.h"
#include "screens/onboarding/avoid_hitting_screen.h"
#include "screens/onboarding/calibrate_sensors_screen.h"
#include "screens/onboarding/connect_device_screen.h"
#include "screens/onboarding/drum_kit_explanation_screen.h"
#include "screens/onboarding/ekit/electronic_kit_cable1_screen.h"
#include "screens/onboarding/ekit/electronic_kit_connected_screen.h"
#include "screens/onboarding/excessive_movement_screen.h"
#include "screens/onboarding/explore_courses_screen.h"
#include "screens/onboarding/finger_drumming_screen.h"
#include "screens/onboarding/headphones_screen.h"
#include "screens/onboarding/how_to_finger_drum_screen.h"
#include "screens/onboarding/how_to_play_screen.h"
#include "screens/onboarding/intro_screen.h"
#include "screens/onboarding/onboarding_flow.h"
#include "screens/onboarding/onboarding_help_button.h"
#include "screens/onboarding/onboarding_play_drum_screen.h"
#include "services/analytics/onboarding_analytics.h"
#include "services/clock/clock.h"
#include "utils/styles/localization_extension.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/navigation/screen_factory.h"

#include <QPointer>

namespace kadenzo::OnboardingRoutes
{

QWidget* intro(ModelRegistry& models, ScreenFactory& screens)
{
    return new IntroScreen(models, screens);
}

QWidget* connectDevice(ModelRegistry& models, ScreenFactory& screens)
{
    return new ConnectDeviceScreen(models, screens);
}

QWidget* headphones(ModelRegistry& models, ScreenFactory& screens)
{
    return new HeadphonesScreen(models, screens);
}

QWidget* fingerDrumming(ModelRegistry& models, ScreenFactory& screens)
{
    return new FingerDrummingScreen(models, screens);
}

QWidget* howToFingerDrum(ModelRegistry& models, ScreenFactory& screens)
{
    return new HowToFingerDrumScreen(models, screens);
}

// Needs no screen factory; whatsNext goes to the page unchanged.
QWidget* exploreCourses(ModelRegistry& models, bool whatsNext)
{
    return new ExploreCoursesScreen(models, whatsNext);
}

QWidget* calibrateSensors(ModelRegistry& models, ScreenFactory& screens)
{
    return new CalibrateSensorsScreen(models, screens);
}

// Builds CalibrateSensorsScreen1, a class of its own and not a second state of
// CalibrateSensorsScreen.
QWidget* calibrateSensors1(ModelRegistry& models, ScreenFactory& screens)
{
    return new CalibrateSensorsScreen1(models, screens);
}

QWidget* electronicKitCable1(ModelRegistry& models, ScreenFactory& screens)
{
    return new ElectronicKitCable1Screen(models, screens);
}

QWidget* electronicKitConnected(ModelRegistry& models, ScreenFactory& screens)
{
    return new ElectronicKitConnectedScreen(models, screens);
}

QWidget* howToPlay(ModelRegistry& models, ScreenFactory& screens)
{
    return new HowToPlayScreen(models, screens);
}

QWidget* avoidHitting(ModelRegistry& models, ScreenFactory& screens)
{
    return new AvoidHittingScreen(models, screens);
}

QWidget* excessiveMovement(ModelRegistry& models)
{
    return new ExcessiveMovementScreen(models);
}

// The clock is handed in by reference rather than looked up in the models, so the caller chooses
// which one the page gets.
QWidget* drumKitExplanation(ModelRegistry& models, Clock& clock, bool flag)
{
    return new DrumKitExplanationScreen(models, clock, flag);
}

QWidget* drumKitItemExplanation(ModelRegistry& models, Clock& clock)
{
    return new DrumKitItemExplanationScreen(models, clock);
}

// The page picks its piece from the assignment model in its constructor, so the assignment has to
// be at the right piece before this call. Building it also clears the recorded hits, even if the
// page is never shown. It keeps a reference to the models, which must outlive it.
QWidget* playDrum(ModelRegistry& models)
{
    return new OnboardingPlayDrumScreen(models);
}

// The factory decides which widget serves as the login page; this function only forwards to it.
QWidget* login(ScreenFactory& screens)
{
    return screens.createLoginScreen();
}

QWidget* createAccount(ScreenFactory& screens)
{
    return screens.createAccountScreen();
}

} // namespace kadenzo::OnboardingRoutes
