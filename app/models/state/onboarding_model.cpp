/*
 * Turns two stored flags into the due states of the guide and its connection help, and records
 * when each is done. create reads and inverts the flags, finishOnboarding and showedConnectionHelp
 * clear the state in memory and then store true, so the next start finds them done. The clock
 * supplies both ends of the reported duration.
 */
#include "models/state/onboarding_model.h"

#include "services/analytics/onboarding_analytics.h"
#include "services/clock/clock.h"
#include "services/storage/preferences.h"

namespace kadenzo
{

const QString OnboardingModel::kTriedOnboardingKey = QStringLiteral("tried_onboarding");
const QString OnboardingModel::kTriedConnectingKey = QStringLiteral("tried_connecting_in_onboarding");
const QString OnboardingModel::kTutorialFromMoreKey = QStringLiteral("TutorialFromMore");
const QString OnboardingModel::kSheetMusicEnabledKey = QStringLiteral("sheetMusicEnabled");

// m_guideDueAtStart starts equal to m_onboardingDue, but finishOnboarding clears only the latter,
// so the two differ once the guide has ended.
OnboardingModel::OnboardingModel(Preferences& preferences, bool onboardingDue, bool connectionHelpDue,
                                 Clock& clock, AnalyticsController* analytics)
    : m_preferences(preferences), m_clock(clock), m_analytics(analytics), m_onboardingDue(onboardingDue),
      m_guideDueAtStart(onboardingDue), m_connectionHelpDue(connectionHelpDue), m_startTime(clock.now())
{
}

// Leaves analytics null, so a guide finished on this model is not reported.
OnboardingModel::OnboardingModel(Preferences& preferences, bool onboardingDue, bool connectionHelpDue)
    : OnboardingModel(preferences, onboardingDue, connectionHelpDue, systemClock())
{
}

std::unique_ptr<OnboardingModel> OnboardingModel::create(Preferences& preferences)
{
    return create(preferences, systemClock());
}

std::unique_ptr<OnboardingModel> OnboardingModel::create(Preferences& preferences, Clock& clock,
                                                         AnalyticsController* analytics)
{
    const bool tried = preferences.getBool(kTriedOnboardingKey).value_or(false);
    const bool triedConnecting = preferences.getBool(kTriedConnectingKey).value_or(false);
    // The stored flags say "tried" and the constructor wants "due", hence the negations: a stored
    // true gives false.
    return std::make_unique<OnboardingModel>(preferences, !tried, !triedConnecting, clock, analytics);
}

void OnboardingModel::finishOnboarding(const QString& location, bool showTabBarTips)
{
    // Integer division drops the rest: 59,900 ms are reported as 59 seconds.
    const auto seconds = m_startTime.msecsTo(m_clock.now()) / 1000;
    if (m_analytics)
    {
        OnboardingAnalytics::onboardingFinished(location, int(seconds), *m_analytics);
    }
    m_onboardingDue = false;
    m_startedFromSettings = false;
    // Counted before the notification, so a listener that compares timesFinished already sees this
    // finish.
    ++m_timesFinished;
    if (showTabBarTips)
    {
        m_showTabBarTips = true;
    }
    notifyListeners();
    m_preferences.setBool(kTriedOnboardingKey, true);
}

void OnboardingModel::showedConnectionHelp()
{
    m_connectionHelpDue = false;
    m_preferences.setBool(kTriedConnectingKey, true);
}

} // namespace kadenzo
