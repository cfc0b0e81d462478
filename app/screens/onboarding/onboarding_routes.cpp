#include "models/provider/model_registry.h"
#include "models/state/assignment_model.h"
#include "models/state/drum_kit_model.h"
#include "models/state/onboarding_model.h"
#include "screens/onboarding/avoid_hitting_screen.h"
#include "screens/onboarding/connect_device_screen.h"
#include "screens/onboarding/drum_kit_markers_view.h"
#include "screens/onboarding/excessive_movement_screen.h"
#include "screens/onboarding/explore_courses_screen.h"
#include "screens/onboarding/finger_drumming_screen.h"
#include "screens/onboarding/guide_step_screen.h"
#include "screens/onboarding/headphones_screen.h"
#include "screens/onboarding/how_to_finger_drum_screen.h"
#include "screens/onboarding/how_to_play_screen.h"
#include "screens/onboarding/intro_screen.h"
#include "screens/onboarding/onboarding_flow.h"
#include "screens/onboarding/onboarding_help_button.h"
#include "screens/onboarding/onboarding_play_drum_screen.h"
#include "services/analytics/onboarding_analytics.h"
#include "services/clock/clock.h"
#include "utils/localization_extension.h"
#include "widgets/drum_kit_explanation/drum_kit_sample_player.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/styled_label.h"

#include <QHBoxLayout>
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

// The walk-through's piece for a piece of the personalisation.
DrumKitExplanationItemType explanationTypeOf(AssignmentStepType step)
{
    switch (step)
    {
    case AssignmentStepType::snare:
        return DrumKitExplanationItemType::snare;
    case AssignmentStepType::hiHat:
        return DrumKitExplanationItemType::hiHat;
    case AssignmentStepType::ride:
        return DrumKitExplanationItemType::ride;
    case AssignmentStepType::crash:
        return DrumKitExplanationItemType::crash;
    case AssignmentStepType::hiTom:
        return DrumKitExplanationItemType::highTom;
    case AssignmentStepType::lowTom:
        return DrumKitExplanationItemType::midTom;
    case AssignmentStepType::lowFloorTom:
        return DrumKitExplanationItemType::floorTom;
    }
    return DrumKitExplanationItemType::snare;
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
    screen->setCornerWidget(new OnboardingHelpButton(ElectronicKitHelpSource::cable1));
    screen->addAction(QStringLiteral("continueButton"), continueTitle(),
                      [screen, &models]
                      { OnboardingFlow::replaceWith(screen, electronicKitConnected(models)); });
    return screen;
}

QWidget* electronicKitConnected(ModelRegistry& models)
{
    auto* screen = new GuideStepScreen(QStringLiteral("ElectronicKitConnectedScreen"),
                                       AppLocalization::instance().deviceConnectedTitle());
    screen->setCornerWidget(new OnboardingHelpButton(ElectronicKitHelpSource::connected));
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
    auto* screen =
        new GuideStepScreen(QStringLiteral("DrumKitExplanationScreen"), QStringLiteral("Drum Kit"));
    auto* kit = new QWidget();
    auto* centred = new QHBoxLayout(kit);
    centred->setContentsMargins(0, 0, 0, 0);
    centred->addWidget(new DrumKitMarkersView(true), 0, Qt::AlignHCenter);
    screen->addContent(kit);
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
    auto* assignment = models.get<AssignmentModel>();
    const std::shared_ptr<AssignmentDrumKit> current = assignment ? assignment->currentDrumKit() : nullptr;
    if (current && current->step)
    {
        const DrumKitExplanationItemType piece = explanationTypeOf(*current->step);
        auto* name = new StyledLabel(Theme::TextStyle::titleMedium);
        name->setObjectName(QStringLiteral("pieceName"));
        name->setText(DrumKitExplanationItemContent::fullName(piece));
        name->setColor(Theme::darkText);
        screen->addContent(name);
        screen->addContent(new DrumKitSamplePlayer(piece));
    }
    screen->addAction(QStringLiteral("continueButton"), continueTitle(),
                      [screen, &models]
                      {
                          QPointer<QWidget> self(screen);
                          OnboardingFlow::pushOver(
                              screen, playDrum(models),
                              [self, &models]
                              {
                                  if (!self)
                                  {
                                      return;
                                  }
                                  auto* assignment = models.get<AssignmentModel>();
                                  if (!assignment || !assignment->currentDrumKit())
                                  {
                                      OnboardingFlow::replaceWith(self, exploreCourses(models, false));
                                  }
                                  else
                                  {
                                      PushOptions options;
                                      options.animated = false;
                                      options.replace = true;
                                      KadenzoNavigator::push(self, drumKitItemExplanation(models), options);
                                  }
                              });
                      });
    return screen;
}

QWidget* playDrum(ModelRegistry& models)
{
    return new OnboardingPlayDrumScreen(models);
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
