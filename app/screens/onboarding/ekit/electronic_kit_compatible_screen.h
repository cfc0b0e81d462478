#pragma once

#include "screens/onboarding/ekit/electronic_kit_guide_page.h"

namespace kadenzo
{

// The guide's first Bluetooth page: check that the drum module has
// Bluetooth. It goes on to the pairing page, or gives its place to the
// first cable page. UI thread.
class ElectronicKitCompatibleScreen : public ElectronicKitGuidePage
{
    Q_OBJECT
public:
    ElectronicKitCompatibleScreen(ModelRegistry& models, ScreenFactory& screens, QWidget* parent = nullptr);
};

} // namespace kadenzo
