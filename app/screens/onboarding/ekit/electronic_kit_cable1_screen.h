#pragma once

#include "screens/onboarding/ekit/electronic_kit_guide_page.h"

namespace kadenzo
{

// The guide's first cable page: get a USB Type-B cable. It goes on to the
// second cable page, or gives its place to the Bluetooth page. UI thread.
class ElectronicKitCable1Screen : public ElectronicKitGuidePage
{
    Q_OBJECT
public:
    ElectronicKitCable1Screen(ModelRegistry& models, ScreenFactory& screens, QWidget* parent = nullptr);
};

} // namespace kadenzo
