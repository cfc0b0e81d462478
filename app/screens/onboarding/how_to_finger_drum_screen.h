#pragma once

#include "screens/onboarding/onboarding_page.h"

namespace kadenzo
{

class ScreenFactory;

// How to finger drum: the live kit to play with the keyboard. UI thread.
class HowToFingerDrumScreen : public OnboardingPage
{
    Q_OBJECT
public:
    HowToFingerDrumScreen(ModelRegistry& models, ScreenFactory& screens, QWidget* parent = nullptr);

protected:
    void back() override;

private:
    ScreenFactory& m_screens;
};

} // namespace kadenzo
