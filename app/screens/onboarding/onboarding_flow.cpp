/*
 * Gives the guide pages one way to move, with the same modal cross-dissolve whether a page is
 * replaced or covered. replaceWith() and pushOver() differ in the replace flag and the close
 * callback, and both leave the work to KadenzoNavigator.
 */
#include "screens/onboarding/onboarding_flow.h"

#include "models/state/onboarding_model.h"
#include "services/storage/preferences.h"
#include "widgets/navigation/kadenzo_navigator.h"

#include <QDateTime>

namespace kadenzo::OnboardingFlow
{

namespace
{
PushOptions modalDissolve(bool replace)
{
    PushOptions options;
    options.crossDissolve = true;
    options.showModal = true;
    options.replace = replace;
    return options;
}
} // namespace

void replaceWith(QWidget* current, QWidget* next)
{
    KadenzoNavigator::push(current, next, modalDissolve(true));
}

void pushOver(QWidget* current, QWidget* next, std::function<void()> closed)
{
    KadenzoNavigator::push(current, next, modalDissolve(false), std::move(closed));
}

void backToFirstRoute(QWidget* context)
{
    if (Navigator* navigator = Navigator::of(context))
    {
        navigator->popToFirst();
    }
}

bool continues(const OnboardingModel* onboarding)
{
    return onboarding && (onboarding->onboardingDue() || onboarding->startedFromSettings());
}

void refusedBack(QWidget* context, const OnboardingModel* onboarding)
{
    // A preference that was never stored counts as false, so the back request is then ignored.
    if (onboarding &&
        onboarding->preferences().getBool(OnboardingModel::kTutorialFromMoreKey).value_or(false))
    {
        backToFirstRoute(context);
    }
}

// The division drops the remainder: 1999 ms gives 1, and a moment 1500 ms before the first gives
// -1.
int wholeSeconds(const QDateTime& from, const QDateTime& to)
{
    return int(from.msecsTo(to) / 1000);
}

} // namespace kadenzo::OnboardingFlow
