#include "models/state/onboarding_model.h"

#include "services/storage/preferences.h"

namespace kadenzo
{

OnboardingModel::OnboardingModel(Preferences& preferences, bool onboardingDue, bool connectingDue)
    : m_preferences(preferences), m_onboardingDue(onboardingDue), m_connectingDue(connectingDue),
      m_createdAt(QDateTime::currentDateTime())
{
}

std::unique_ptr<OnboardingModel> OnboardingModel::create(Preferences& preferences)
{
    const bool tried = preferences.getBool(QStringLiteral("tried_onboarding")).value_or(false);
    const bool triedConnecting =
        preferences.getBool(QStringLiteral("tried_connecting_in_onboarding")).value_or(false);
    return std::make_unique<OnboardingModel>(preferences, !tried, !triedConnecting);
}

void OnboardingModel::finish(bool withTutorial)
{
    m_preferences.setBool(QStringLiteral("tried_onboarding"), true);
    m_onboardingDue = false;
    m_tutorialReplayRunning = false;
    m_tabBarTooltipsDue = withTutorial;
    notifyListeners();
}

void OnboardingModel::startTutorialReplay()
{
    m_tutorialReplayRunning = true;
    notifyListeners();
}

} // namespace kadenzo
