#pragma once

#include "screens/onboarding/onboarding_page.h"

namespace kadenzo
{

class OnboardingVideoView;
class ScreenFactory;

// The guide's welcome: the looping intro video, log in, sign up, or go on
// without an account. Creating it loads the first kit. The account screens
// open on top of it; after one closes with a verified user the guide goes
// on to the connect page. Escape does not close it. UI thread.
class IntroScreen : public OnboardingPage
{
    Q_OBJECT
public:
    static const QString kVideo; // "asset://assets/images/onboarding/onboarding-intro-desktop.mp4"

    IntroScreen(ModelRegistry& models, ScreenFactory& screens, QWidget* parent = nullptr);

    OnboardingVideoView* video() const { return m_video; }
    bool accountScreenShown() const { return m_accountScreenShown; }

protected:
    void back() override;

private:
    void openAccountScreen(QWidget* screen);

    OnboardingVideoView* m_video = nullptr;
    bool m_accountScreenShown = false;

private:
    ScreenFactory& m_screens;
};

} // namespace kadenzo
