#pragma once

#include "services/localization/text_lookup.h"

#include <QLocale>
#include <QString>

#include <memory>

namespace kadenzo
{

class SensorContext;

// Where a sensor is worn.
enum class SensorPlacement
{
    stick,
    foot,
};

// The localised name of a placement ("Stick", "Foot").
QString sensorPlacementName(SensorPlacement placement, const TextLookup& texts);

// What a connected device is.
enum class SensorsType
{
    volantix1,         // first-generation sensor
    volantix2,         // second-generation sensor
    electronicDrumKit, // any other device
};

// One connected input device as the native library reports it. A report
// replaces every Sensor, so code that keeps one looks it up again by `id`.
// UI thread only.
class Sensor
{
public:
    Sensor() = default;
    explicit Sensor(std::shared_ptr<SensorContext> context) : m_context(std::move(context)) {}

    QString name;     // as reported
    QString id;       // the reported uuid; the name when that is empty
    int battery = 0;  // percent
    QString firmware; // as reported
    QString hardware; // as reported
    SensorPlacement placement = SensorPlacement::stick;
    QString displayName; // shown to the user

    // Sets the display name and stores it (displayNameKey).
    void updateName(const QString& newName);
    // Sets the placement, tells the library, and 500 ms later sends the
    // selected kit's layout for this device.
    void updateSensorPlacement(SensorPlacement newPlacement);
    // The battery level with the percent pattern of `locale` ("57%").
    QString getBatteryString(const QLocale& locale) const;

    // The preference of a device's display name. It is never the bare id:
    // a device may call itself after any other preference.
    static QString displayNameKey(const QString& id);

private:
    std::shared_ptr<SensorContext> m_context;
};

// Device classification by name.
bool isVolantix1Device(const Sensor& sensor);
bool isVolantix2Device(const Sensor& sensor);
bool isVolantixDevice(const Sensor& sensor);
bool isNetworkSessionOrIACDriverBus(const Sensor& sensor);
// Neither a sensor nor a network port: an electronic kit.
bool isElectronicDrumKitDevice(const Sensor& sensor);
SensorsType sensorsType(const Sensor& sensor);

} // namespace kadenzo
