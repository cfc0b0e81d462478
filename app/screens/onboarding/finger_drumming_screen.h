#pragma once

#include "screens/onboarding/onboarding_page.h"

namespace kadenzo
{

class ScreenFactory;

// The guide's introduction to finger drumming for a user without a device;
// switches finger drumming on (never off). UI thread.
class FingerDrummingScreen : public OnboardingPage
{
    Q_OBJECT
public:
    FingerDrummingScreen(ModelRegistry& models, ScreenFactory& screens, QWidget* parent = nullptr);

protected:
    void back() override;

private:
    ScreenFactory& m_screens;
};

} // namespace kadenzo
