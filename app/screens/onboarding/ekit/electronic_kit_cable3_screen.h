#pragma once

#include "screens/onboarding/ekit/electronic_kit_guide_page.h"

#include <QTimer>

namespace kadenzo
{

// The guide's third cable page: plug the cable into the computer and turn
// the module on. While the page lives, the library is asked every 500 ms
// to greet the devices and report them, so that a kit that was just powered
// on shows up. "Continue" moves on to the connected kit, or says that no
// module was found and stays. UI thread.
class ElectronicKitCable3Screen : public ElectronicKitGuidePage
{
    Q_OBJECT
public:
    ElectronicKitCable3Screen(ModelRegistry& models, ScreenFactory& screens, QWidget* parent = nullptr);

    ~ElectronicKitCable3Screen() override;

    static constexpr int kPollIntervalMs = 500;
    QTimer* pollTimer() const { return m_poll; }
    void continuePressed();

private:
    QTimer* m_poll;
};

} // namespace kadenzo
