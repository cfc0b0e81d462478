#pragma once

#include "screens/onboarding/ekit/electronic_kit_guide_page.h"

namespace kadenzo
{

// The guide's second cable page: plug the cable into the drum module. UI thread.
class ElectronicKitCable2Screen : public ElectronicKitGuidePage
{
    Q_OBJECT
public:
    ElectronicKitCable2Screen(ModelRegistry& models, ScreenFactory& screens, QWidget* parent = nullptr);
};

} // namespace kadenzo
