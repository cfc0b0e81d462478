#pragma once

#include "screens/onboarding/onboarding_page.h"

namespace kadenzo
{

// How to finger drum: the live kit to play with the keyboard. UI thread.
class HowToFingerDrumScreen : public OnboardingPage
{
    Q_OBJECT
public:
    explicit HowToFingerDrumScreen(ModelRegistry& models, QWidget* parent = nullptr);

protected:
    void back() override;
};

} // namespace kadenzo
