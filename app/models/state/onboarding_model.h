#pragma once

#include "models/state/state_model.h"

#include <QDateTime>
#include <QString>

#include <memory>

namespace kadenzo
{

class AnalyticsController;
class Clock;
class Preferences;

// Whether the first-run guide and its connection help are still due, and
// how the guide ended. Built once at start-up from the preferences
// ("tried_onboarding", "tried_connecting_in_onboarding") and kept until the
// process ends; the root view swaps the guide for the main layout when it
// notifies. The operations change the fields before they store anything, so
// a caller reads the new values at once. UI thread only.
class OnboardingModel : public StateModel
{
public:
    static const QString kTriedOnboardingKey;   // "tried_onboarding"
    static const QString kTriedConnectingKey;   // "tried_connecting_in_onboarding"
    static const QString kTutorialFromMoreKey;  // "TutorialFromMore"
    static const QString kSheetMusicEnabledKey; // "sheetMusicEnabled"

    // `startTime` is the clock's now; the finished guide is reported to
    // `analytics` (none when null).
    OnboardingModel(Preferences& preferences, bool onboardingDue, bool connectionHelpDue, Clock& clock,
                    AnalyticsController* analytics = nullptr);
    OnboardingModel(Preferences& preferences, bool onboardingDue, bool connectionHelpDue);

    // Reads the two flags; an absent key counts as false (the guide is due).
    static std::unique_ptr<OnboardingModel> create(Preferences& preferences);
    static std::unique_ptr<OnboardingModel> create(Preferences& preferences, Clock& clock,
                                                   AnalyticsController* analytics = nullptr);

    bool onboardingDue() const { return m_onboardingDue; }
    // The guide was due when this run started: the user met it in this run.
    bool guideDueAtStart() const { return m_guideDueAtStart; }
    bool connectionHelpDue() const { return m_connectionHelpDue; }
    // The tab shell shows its tips once the guide is over; once set it stays.
    bool showTabBarTips() const { return m_showTabBarTips; }
    // The guide was opened again from the settings screen.
    bool startedFromSettings() const { return m_startedFromSettings; }
    // Set directly by the settings screen and the connect page; no notification.
    void setStartedFromSettings(bool started) { m_startedFromSettings = started; }
    const QDateTime& startTime() const { return m_startTime; }
    // How often the guide has been finished in this run: tells a guide that
    // was finished from one that was left early.
    int timesFinished() const { return m_timesFinished; }
    // The store the guide's screens read their keys from.
    Preferences& preferences() const { return m_preferences; }
    Clock& clock() const { return m_clock; }

    // Ends the guide on the screen `location`: reports "ob_finished" with the
    // whole seconds since `startTime`, clears the due and from-settings flags,
    // sets `showTabBarTips` when asked (false leaves it as it is), notifies,
    // then stores "tried_onboarding" = true.
    void finishOnboarding(const QString& location, bool showTabBarTips);
    // The connect page has been shown: clears the flag and stores
    // "tried_connecting_in_onboarding" = true. Does not notify.
    void showedConnectionHelp();

private:
    Preferences& m_preferences;
    Clock& m_clock;
    AnalyticsController* m_analytics = nullptr;
    bool m_onboardingDue;
    bool m_guideDueAtStart;
    bool m_connectionHelpDue;
    bool m_showTabBarTips = false;
    bool m_startedFromSettings = false;
    int m_timesFinished = 0;
    QDateTime m_startTime;
};

} // namespace kadenzo
