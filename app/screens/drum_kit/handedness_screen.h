#pragma once

#include "widgets/navigation/back_request_handler.h"

#include <QPointer>
#include <QWidget>

namespace kadenzo
{

class Clock;
class DrumKitModel;
class DrumKitWidget;
class HandednessWidget;
class ModelRegistry;

// The selected kit's handedness: the kit as it is set up, and the switch.
// A change applies at once to the selected kit; leaving the page after a
// change that went through asks (DrumKitSettingsDialog) whether every kit
// shall get it, then the page closes. UI thread.
class HandednessScreen : public QWidget, public BackRequestHandler
{
    Q_OBJECT
public:
    HandednessScreen(ModelRegistry& models, Clock& clock, QWidget* parent = nullptr);

    bool handleBackRequest() override;

    bool changed() const { return m_changed; }
    HandednessWidget* handednessWidget() const { return m_handedness; }
    DrumKitWidget* kitView() const { return m_kit; }

private:
    void placeKit();

    QPointer<DrumKitModel> m_drumKit;
    QWidget* m_kitArea;
    DrumKitWidget* m_kit;
    HandednessWidget* m_handedness;
    bool m_changed = false;
};

} // namespace kadenzo
