#pragma once

#include "screens/onboarding/onboarding_page.h"

namespace kadenzo
{

// The guide's introduction to finger drumming for a user without a device;
// switches finger drumming on (never off). UI thread.
class FingerDrummingScreen : public OnboardingPage
{
    Q_OBJECT
public:
    explicit FingerDrummingScreen(ModelRegistry& models, QWidget* parent = nullptr);

protected:
    void back() override;
};

} // namespace kadenzo
