#pragma once

#include "widgets/buttons/tap_gesture.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <optional>

class QHBoxLayout;

namespace kadenzo
{

class AssetImageView;
class Clock;
class ElectronicDrumKitModel;
class ElidedLabel;
class FrameTicker;
class ModelRegistry;
class ScreenFactory;
class SensorPlacementWidget;
class SensorsModel;
class StyledLabel;
enum class SensorPlacement;

// One connected device in the device list: a white card with the device's
// name, its note indicator and, for a motion sensor, its battery and the
// stick/foot radios, for any other device whether the kit is configured
// (the electronic-kit model's one match). A tap opens the sensor's page or
// the connected kit's page. Every value is read from the models at each
// refresh; the row keeps only its placement guard: a placement tap within
// 2 s of an accepted one is dropped. UI thread.
class DeviceConnectedItem : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPlacementGuardMs = 2000;

    // `clock` times the guard (the sensors model's when null); `ticker` and
    // `clock` step the note indicator. `screens` goes to the kit's page.
    DeviceConnectedItem(ModelRegistry& models, ScreenFactory& screens, const QString& sensorId,
                        FrameTicker* ticker = nullptr, Clock* clock = nullptr, QWidget* parent = nullptr);

    QString sensorId() const { return m_sensorId; }
    bool isVolantix() const { return m_volantix; }
    QString nameText() const;
    // The kit line ("Configured as …", "Not Configured"); empty for a sensor.
    QString configurationText() const;
    QString batteryText() const;
    SensorPlacementWidget* radio(SensorPlacement placement) const;

    // Reads the device again from the models.
    void refresh();
    // The radios' callback.
    void changedSensorPlacement(SensorPlacement placement);

signals:
    // The row was tapped and opened the device's page.
    void opened();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void open();
    Clock& clock() const;

    ModelRegistry& m_models;
    ScreenFactory& m_screens;
    QString m_sensorId;
    bool m_volantix = false;
    QPointer<SensorsModel> m_sensors;
    QPointer<ElectronicDrumKitModel> m_eKit;
    Clock* m_clock;
    FrameTicker* m_ticker;
    std::optional<QDateTime> m_lastAccepted;
    StyledLabel* m_name = nullptr;
    StyledLabel* m_battery = nullptr;
    ElidedLabel* m_configuration = nullptr;
    SensorPlacementWidget* m_stick = nullptr;
    SensorPlacementWidget* m_foot = nullptr;
    TapGesture m_tap;
};

} // namespace kadenzo
