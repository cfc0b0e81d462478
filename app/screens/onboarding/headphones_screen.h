#pragma once

#include "screens/onboarding/onboarding_page.h"

namespace kadenzo
{

class ScreenFactory;

// The guide's advice on headphones. Continue goes to the second-generation
// calibration, to the closing page when some device is connected, else to
// finger drumming. UI thread.
class HeadphonesScreen : public OnboardingPage
{
    Q_OBJECT
public:
    HeadphonesScreen(ModelRegistry& models, ScreenFactory& screens, QWidget* parent = nullptr);

protected:
    void back() override;

private:
    ScreenFactory& m_screens;
};

} // namespace kadenzo
