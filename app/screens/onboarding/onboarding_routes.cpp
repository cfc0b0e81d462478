#include "models/provider/model_registry.h"
#include "models/state/assignment_model.h"
#include "models/state/drum_kit_model.h"
#include "models/state/onboarding_model.h"
#include "screens/onboarding/connect_device_screen.h"
#include "screens/onboarding/explore_courses_screen.h"
#include "screens/onboarding/finger_drumming_screen.h"
#include "screens/onboarding/guide_step_screen.h"
#include "screens/onboarding/headphones_screen.h"
#include "screens/onboarding/how_to_finger_drum_screen.h"
#include "screens/onboarding/intro_screen.h"
#include "screens/onboarding/onboarding_flow.h"
#include "services/analytics/onboarding_analytics.h"
#include "services/clock/clock.h"
#include "utils/localization_extension.h"
#include "widgets/navigation/kadenzo_navigator.h"

#include <QPointer>

namespace kadenzo::OnboardingRoutes
{

namespace
{
Clock& clockOf(ModelRegistry& models)
{
    auto* onboarding = models.get<OnboardingModel>();
    return onboarding ? onboarding->clock() : systemClock();
}

int secondsSince(ModelRegistry& models, const QDateTime& from)
{
    return OnboardingFlow::wholeSeconds(from, clockOf(models).now());
}

QString continueTitle()
{
    return AppLocalization::instance().continueButton();
}

void popSelf(QWidget* screen)
{
    if (Navigator* navigator = Navigator::of(screen))
    {
        navigator->pop();
    }
}
} // namespace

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
    auto* screen =
        new GuideStepScreen(QStringLiteral("CalibrateSensorsScreen"), QStringLiteral("Calibrate Sensors"));
    const QDateTime created = clockOf(models).now();
    OnboardingAnalytics::calibrateScreenPresented();
    screen->addAction(QStringLiteral("continueButton"), continueTitle(),
                      [screen, &models, created]
                      {
                          OnboardingAnalytics::calibrateContinueTapped(secondsSince(models, created));
                          OnboardingFlow::replaceWith(screen, howToPlay(models));
                      });
    screen->setBackAction(
        [screen, &models]
        {
            OnboardingAnalytics::calibrateSensorsBackTapped();
            OnboardingFlow::replaceWith(screen, headphones(models));
        });
    return screen;
}

QWidget* calibrateSensors1(ModelRegistry& models)
{
    auto* screen =
        new GuideStepScreen(QStringLiteral("CalibrateSensorsScreen1"), QStringLiteral("Calibrate Sensors"));
    const QDateTime created = clockOf(models).now();
    screen->addAction(QStringLiteral("continueButton"), continueTitle(),
                      [screen, &models, created]
                      {
                          OnboardingAnalytics::calibrateContinueTapped(secondsSince(models, created));
                          OnboardingFlow::replaceWith(screen, headphones(models));
                      });
    screen->setBackAction([screen, &models] { OnboardingFlow::replaceWith(screen, connectDevice(models)); });
    return screen;
}

QWidget* electronicKitCable1(ModelRegistry& models)
{
    auto* screen = new GuideStepScreen(QStringLiteral("ElectronicKitCable1Screen"),
                                       AppLocalization::instance().electronicDrumKit());
    OnboardingAnalytics::cableScreen1Presented();
    screen->addAction(QStringLiteral("continueButton"), continueTitle(),
                      [screen, &models]
                      { OnboardingFlow::replaceWith(screen, electronicKitConnected(models)); });
    return screen;
}

QWidget* electronicKitConnected(ModelRegistry& models)
{
    auto* screen = new GuideStepScreen(QStringLiteral("ElectronicKitConnectedScreen"),
                                       AppLocalization::instance().deviceConnectedTitle());
    if (auto* onboarding = models.get<OnboardingModel>())
    {
        onboarding->showedConnectionHelp();
    }
    screen->addAction(QStringLiteral("continueButton"), continueTitle(),
                      [screen, &models]
                      {
                          if (OnboardingFlow::continues(models.get<OnboardingModel>()))
                          {
                              OnboardingFlow::replaceWith(screen, headphones(models));
                          }
                          else
                          {
                              OnboardingFlow::backToFirstRoute(screen);
                          }
                      });
    return screen;
}

QWidget* howToPlay(ModelRegistry& models)
{
    auto* screen =
        new GuideStepScreen(QStringLiteral("HowToPlayScreen"), AppLocalization::instance().howToPlayTitle());
    const QDateTime created = clockOf(models).now();
    OnboardingAnalytics::calibrateScreenPresented();
    screen->addAction(QStringLiteral("continueButton"), continueTitle(),
                      [screen, &models, created]
                      {
                          OnboardingAnalytics::howToPlayContinueTapped(secondsSince(models, created));
                          OnboardingFlow::replaceWith(screen, avoidHitting(models));
                      });
    screen->setBackAction(
        [screen, &models]
        {
            OnboardingAnalytics::avoidBackTapped();
            OnboardingFlow::replaceWith(screen, calibrateSensors(models));
        });
    return screen;
}

QWidget* avoidHitting(ModelRegistry& models)
{
    auto* screen = new GuideStepScreen(QStringLiteral("AvoidHittingScreen"),
                                       AppLocalization::instance().avoidHittingTitle());
    const QDateTime created = clockOf(models).now();
    OnboardingAnalytics::turnOnScreenPresented();
    screen->addAction(QStringLiteral("continueButton"), continueTitle(),
                      [screen, &models, created]
                      {
                          OnboardingAnalytics::avoidHittingContinueTapped(secondsSince(models, created));
                          OnboardingFlow::pushOver(screen, excessiveMovement(models));
                      });
    screen->setBackAction(
        [screen, &models]
        {
            OnboardingAnalytics::avoidBackTapped();
            OnboardingFlow::replaceWith(screen, howToPlay(models));
        });
    return screen;
}

QWidget* excessiveMovement(ModelRegistry& models)
{
    auto* screen = new GuideStepScreen(QStringLiteral("ExcessiveMovementScreen"),
                                       AppLocalization::instance().avoidExcessiveMovementTitle());
    const QDateTime created = clockOf(models).now();
    OnboardingAnalytics::turnOnScreenPresented();
    screen->addAction(QStringLiteral("continueButton"), continueTitle(),
                      [screen, &models, created]
                      {
                          OnboardingAnalytics::excessiveMovementContinueTapped(secondsSince(models, created));
                          OnboardingFlow::pushOver(screen, drumKitExplanation(models, false));
                      });
    screen->setBackAction(
        [screen]
        {
            OnboardingAnalytics::excessiveMovementBackTapped();
            popSelf(screen);
        });
    return screen;
}

QWidget* drumKitExplanation(ModelRegistry& models, bool flag)
{
    auto* screen =
        new GuideStepScreen(QStringLiteral("DrumKitExplanationScreen"), QStringLiteral("Drum Kit"));
    if (!flag)
    {
        screen->addAction(QStringLiteral("skipButton"), QStringLiteral("Skip"),
                          [screen, &models]
                          { OnboardingFlow::replaceWith(screen, exploreCourses(models, false)); });
    }
    screen->addAction(QStringLiteral("continueButton"), continueTitle(),
                      [screen, &models]
                      {
                          auto* assignment = models.get<AssignmentModel>();
                          if (!assignment)
                          {
                              return;
                          }
                          QPointer<QWidget> self(screen);
                          assignment->setupDrumKits(models.get<DrumKitModel>())
                              .then(screen,
                                    [self, assignment, &models]
                                    {
                                        assignment->nextAssignment();
                                        if (self)
                                        {
                                            PushOptions options;
                                            options.animated = false;
                                            options.replace = true;
                                            KadenzoNavigator::push(self, drumKitItemExplanation(models),
                                                                   options);
                                        }
                                    });
                      });
    return screen;
}

QWidget* drumKitItemExplanation(ModelRegistry& models)
{
    auto* screen =
        new GuideStepScreen(QStringLiteral("DrumKitItemExplanationScreen"), QStringLiteral("Drum Kit"));
    screen->addAction(QStringLiteral("continueButton"), continueTitle(),
                      [screen, &models]
                      {
                          QPointer<QWidget> self(screen);
                          OnboardingFlow::pushOver(
                              screen, playDrum(models),
                              [self, &models]
                              {
                                  auto* assignment = models.get<AssignmentModel>();
                                  if (self && (!assignment || !assignment->currentDrumKit()))
                                  {
                                      OnboardingFlow::replaceWith(self, exploreCourses(models, false));
                                  }
                              });
                      });
    return screen;
}

QWidget* playDrum(ModelRegistry& models)
{
    auto* screen = new GuideStepScreen(QStringLiteral("OnboardingPlayDrumScreen"), QStringLiteral("Play"));
    screen->addAction(QStringLiteral("nextButton"), AppLocalization::instance().nextTitle(),
                      [screen, &models]
                      {
                          if (auto* assignment = models.get<AssignmentModel>())
                          {
                              assignment->nextAssignment();
                          }
                          popSelf(screen);
                      });
    return screen;
}

QWidget* login(ModelRegistry&)
{
    auto* screen =
        new GuideStepScreen(QStringLiteral("LoginScreen"), AppLocalization::instance().logInButtonTitle());
    return screen;
}

QWidget* createAccount(ModelRegistry&)
{
    auto* screen = new GuideStepScreen(QStringLiteral("CreateAccountScreen"),
                                       AppLocalization::instance().createAccountTitle());
    return screen;
}

} // namespace kadenzo::OnboardingRoutes
