#pragma once

#include <QPointer>
#include <QWidget>

namespace kadenzo
{

class Clock;
class DrumKitModel;
class ModelRegistry;
class ProfileWidget;
class TapArea;
class SensorsModel;
class StyledLabel;

// The kit settings list, opened as a modal page from the kit choice screen:
// the handedness row (showing the selected kit's) and, only while
// first-generation sensors are the connected devices, the twist gesture row.
// Each row opens its page. UI thread.
class DrumKitSettingsScreen : public QWidget
{
    Q_OBJECT
public:
    DrumKitSettingsScreen(ModelRegistry& models, Clock& clock, QWidget* parent = nullptr);

    ProfileWidget* handednessRow() const { return m_handednessRow; }
    ProfileWidget* twistGestureRow() const { return m_twistRow; }
    // Whether the twist gesture row is offered now.
    bool showsTwistGestureRow() const;

private:
    void refresh();

    ModelRegistry& m_models;
    Clock& m_clock;
    QPointer<DrumKitModel> m_drumKit;
    QPointer<SensorsModel> m_sensors;
    StyledLabel* m_handedness;
    ProfileWidget* m_handednessRow;
    ProfileWidget* m_twistRow;
    TapArea* m_twistTap;
};

} // namespace kadenzo
