#pragma once

#include "screens/onboarding/onboarding_page.h"

namespace kadenzo
{

// The guide's advice on headphones. Continue goes to the second-generation
// calibration, to the closing page when some device is connected, else to
// finger drumming. UI thread.
class HeadphonesScreen : public OnboardingPage
{
    Q_OBJECT
public:
    explicit HeadphonesScreen(ModelRegistry& models, QWidget* parent = nullptr);

protected:
    void back() override;
};

} // namespace kadenzo
