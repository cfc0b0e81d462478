#pragma once

#include "models/state/state_model.h"

#include <QDateTime>

#include <memory>

namespace kadenzo
{

class Preferences;

// The first-run guide's flags. Created at start-up from the preferences;
// notifies when the guide ends. The guide's own steps come with the guide.
// UI thread.
class OnboardingModel : public StateModel
{
public:
    OnboardingModel(Preferences& preferences, bool onboardingDue, bool connectingDue);

    // Reads "tried_onboarding" and "tried_connecting_in_onboarding".
    static std::unique_ptr<OnboardingModel> create(Preferences& preferences);

    bool onboardingDue() const { return m_onboardingDue; }
    bool connectingDue() const { return m_connectingDue; }
    bool tabBarTooltipsDue() const { return m_tabBarTooltipsDue; }
    bool tutorialReplayRunning() const { return m_tutorialReplayRunning; }
    // The guide was started again from the settings.
    bool startedFromSettings() const { return m_tutorialReplayRunning; }
    const QDateTime& createdAt() const { return m_createdAt; }

    // Ends the guide: stores "tried_onboarding", clears the due flag and the
    // replay, and notifies. With `withTutorial` the tab-bar tooltips follow.
    void finish(bool withTutorial = false);
    // The tutorial is started again from the settings.
    void startTutorialReplay();

private:
    Preferences& m_preferences;
    bool m_onboardingDue;
    bool m_connectingDue;
    bool m_tabBarTooltipsDue = false;
    bool m_tutorialReplayRunning = false;
    QDateTime m_createdAt;
};

} // namespace kadenzo
