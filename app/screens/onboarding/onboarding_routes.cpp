#include "models/provider/model_registry.h"
#include "models/state/assignment_model.h"
#include "models/state/drum_kit_model.h"
#include "models/state/onboarding_model.h"
#include "screens/account/create_account_screen.h"
#include "screens/account/login_screen.h"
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

#include <QPointer>

namespace kadenzo::OnboardingRoutes
{

QWidget* intro(ModelRegistry& models)
{
    return new IntroScreen(models);
}

QWidget* connectDevice(ModelRegistry& models)
{
    return new ConnectDeviceScreen(models);
}

QWidget* headphones(ModelRegistry& models)
{
    return new HeadphonesScreen(models);
}

QWidget* fingerDrumming(ModelRegistry& models)
{
    return new FingerDrummingScreen(models);
}

QWidget* howToFingerDrum(ModelRegistry& models)
{
    return new HowToFingerDrumScreen(models);
}

QWidget* exploreCourses(ModelRegistry& models, bool whatsNext)
{
    return new ExploreCoursesScreen(models, whatsNext);
}

QWidget* calibrateSensors(ModelRegistry& models)
{
    return new CalibrateSensorsScreen(models);
}

QWidget* calibrateSensors1(ModelRegistry& models)
{
    return new CalibrateSensorsScreen1(models);
}

QWidget* electronicKitCable1(ModelRegistry& models)
{
    return new ElectronicKitCable1Screen(models);
}

QWidget* electronicKitConnected(ModelRegistry& models)
{
    return new ElectronicKitConnectedScreen(models);
}

QWidget* howToPlay(ModelRegistry& models)
{
    return new HowToPlayScreen(models);
}

QWidget* avoidHitting(ModelRegistry& models)
{
    return new AvoidHittingScreen(models);
}

QWidget* excessiveMovement(ModelRegistry& models)
{
    return new ExcessiveMovementScreen(models);
}

QWidget* drumKitExplanation(ModelRegistry& models, bool flag)
{
    return new DrumKitExplanationScreen(models, flag);
}

QWidget* drumKitItemExplanation(ModelRegistry& models)
{
    return new DrumKitItemExplanationScreen(models);
}

QWidget* playDrum(ModelRegistry& models)
{
    return new OnboardingPlayDrumScreen(models);
}

QWidget* login(ModelRegistry&)
{
    return new LoginScreen();
}

QWidget* createAccount(ModelRegistry&)
{
    return new CreateAccountScreen();
}

} // namespace kadenzo::OnboardingRoutes
