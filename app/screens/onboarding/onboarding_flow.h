#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

class QWidget;

namespace kadenzo
{

class Clock;
class ModelRegistry;
class OnboardingModel;
class ScreenFactory;

// How the guide's screens move on: each opens the next modally with a
// cross-dissolve, replacing itself, so one guide screen stays on top of the
// guide's root. UI thread.
namespace OnboardingFlow
{
// Replaces `current` with `next` on its navigator (the page is deleted when
// no navigator holds `current`).
void replaceWith(QWidget* current, QWidget* next);
// Pushes `next` over `current`; `closed` runs when it is popped.
void pushOver(QWidget* current, QWidget* next, std::function<void()> closed = {});
// Pops every route of the navigator that holds `context` down to its first.
void backToFirstRoute(QWidget* context);
// The guide goes on (due, or opened again from the settings).
bool continues(const OnboardingModel* onboarding);
// The refused back request of the intro and the connect page: back to the
// first route while the guide was opened from the settings ("TutorialFromMore");
// otherwise nothing (a desktop app does not quit on Escape).
void refusedBack(QWidget* context, const OnboardingModel* onboarding);
// Whole seconds between two moments, truncated.
int wholeSeconds(const QDateTime& from, const QDateTime& to);
} // namespace OnboardingFlow

// The guide's screens by name, so that screens open each other without
// knowing each other's classes. Each returns a new page; the pages that
// lead on to the connect page take the factory that opens the connection
// screen, handed down from where the guide is opened.
namespace OnboardingRoutes
{
QWidget* intro(ModelRegistry& models, ScreenFactory& screens);
QWidget* connectDevice(ModelRegistry& models, ScreenFactory& screens);
QWidget* headphones(ModelRegistry& models, ScreenFactory& screens);
QWidget* fingerDrumming(ModelRegistry& models, ScreenFactory& screens);
QWidget* howToFingerDrum(ModelRegistry& models, ScreenFactory& screens);
QWidget* exploreCourses(ModelRegistry& models, bool whatsNext);
// Second-generation sticks.
QWidget* calibrateSensors(ModelRegistry& models, ScreenFactory& screens);
QWidget* howToPlay(ModelRegistry& models, ScreenFactory& screens);
QWidget* avoidHitting(ModelRegistry& models, ScreenFactory& screens);
QWidget* excessiveMovement(ModelRegistry& models);
// The kit walk's samples and fades run on `clock`.
QWidget* drumKitExplanation(ModelRegistry& models, Clock& clock, bool flag);
QWidget* drumKitItemExplanation(ModelRegistry& models, Clock& clock);
QWidget* playDrum(ModelRegistry& models);
// First-generation sensors and electronic kits.
QWidget* calibrateSensors1(ModelRegistry& models, ScreenFactory& screens);
QWidget* electronicKitCable1(ModelRegistry& models, ScreenFactory& screens);
QWidget* electronicKitConnected(ModelRegistry& models, ScreenFactory& screens);
// Accounts (null: none).
QWidget* login(ScreenFactory& screens);
QWidget* createAccount(ScreenFactory& screens);
} // namespace OnboardingRoutes

} // namespace kadenzo
