#pragma once

#include "screens/onboarding/ekit/electronic_kit_guide_page.h"

#include <QPointer>

namespace kadenzo
{

class Navigator;

// The guide's last page: pair the drum module with the computer. "Continue"
// opens the device connection flow in an embedded navigator centred over
// the page (752 × 679), whose only page of its own, "pairing", is empty, so
// the guide page shows through. The embedded area takes input only while
// the flow is open: from "Continue" until the navigator is back at
// "pairing", or at once when the flow could not be opened. UI thread.
class ElectronicKitPairingScreen : public ElectronicKitGuidePage
{
    Q_OBJECT
public:
    ElectronicKitPairingScreen(ModelRegistry& models, ScreenFactory& screens, QWidget* parent = nullptr);

    static constexpr int kEmbeddedWidth = 752;
    static constexpr int kEmbeddedHeight = 679;

    Navigator* embeddedNavigator() const { return m_embedded; }
    bool isOpen() const { return m_open; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void openConnectionFlow();
    void setOpen(bool open);
    void checkBackAtPairing();

    Navigator* m_embedded;
    bool m_open = false;
};

} // namespace kadenzo
