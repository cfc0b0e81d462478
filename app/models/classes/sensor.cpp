/*
 * Applies name and placement changes to a connected device and classifies devices by their
 * reported names. A change is written to the Sensor first and then passed on through the shared
 * SensorContext: the name to the preferences, the placement to the interop sender. Without a
 * context only the fields change. The classifiers are free functions that look at nothing but the
 * name.
 */
#include "models/classes/sensor.h"

#include "services/async_helpers.h"
#include "services/database/drum_kit_database_service.h"
#include "services/devices/sensor_context.h"
#include "services/kadenzo_interop_sender.h"
#include "services/localization/text_lookup.h"
#include "services/storage/preferences.h"
#include "utils/text/percent_format.h"

namespace kadenzo
{

QString sensorPlacementName(SensorPlacement placement, const TextLookup& texts)
{
    return textOf(texts, placement == SensorPlacement::foot ? QStringLiteral("footPlacement")
                                                            : QStringLiteral("stickPlacement"));
}

QString Sensor::displayNameKey(const QString& id)
{
    // The id "A1" gives "deviceDisplayName_A1". Names already stored are found only while this
    // prefix stays the same.
    return QStringLiteral("deviceDisplayName_") + id;
}

void Sensor::updateName(const QString& newName)
{
    displayName = newName;
    // A default-constructed Sensor has no context; its new name then lasts only as long as the
    // object.
    if (m_context && m_context->services.preferences)
    {
        m_context->services.preferences->setString(displayNameKey(id), newName);
    }
}

void Sensor::updateSensorPlacement(SensorPlacement newPlacement)
{
    placement = newPlacement;
    if (!m_context)
    {
        return;
    }
    if (KadenzoInteropSender* sender = m_context->services.currentSender())
    {
        sender->setSensorPlacement(newPlacement == SensorPlacement::foot, id);
    }
    // The delayed work captures a weak pointer and a copy of the id instead of `this`, because a
    // device report may replace this Sensor within the 500 ms. A strong pointer would keep the
    // context alive until the work had run.
    std::weak_ptr<SensorContext> weak = m_context;
    const QString deviceId = id;
    m_context->delayed.after(std::chrono::milliseconds(500),
                             [weak, deviceId]
                             {
                                 auto context = weak.lock();
                                 if (!context || !context->services.kits)
                                 {
                                     return;
                                 }
                                 whenFinished(
                                     unowned, context->services.kits->getSelectedDrumKit(),
                                     [weak, deviceId](QString layout)
                                     {
                                         // The kit lookup finishes later still, so the context is
                                         // locked again and the current sender fetched anew. If
                                         // either is gone, no layout is sent.
                                         auto context = weak.lock();
                                         if (KadenzoInteropSender* sender =
                                                 context ? context->services.currentSender() : nullptr)
                                         {
                                             sender->setupDrumKitWithDevice(layout, deviceId);
                                         }
                                     },
                                     [](std::exception_ptr) {});
                             });
}

QString Sensor::getBatteryString(const QLocale& locale) const
{
    // Dividing by 100.0 turns the stored percent into a fraction, 57 into 0.57; an integer 100
    // would cut every level below full to 0.
    return formatPercent(battery / 100.0, locale);
}

namespace
{
QString trimmedStart(const QString& name)
{
    // Only leading whitespace goes. The space at the end must stay, since "VX2 " and "VX1 " are
    // matched with theirs.
    int start = 0;
    while (start < name.size() && name.at(start).isSpace())
    {
        ++start;
    }
    return name.mid(start);
}
} // namespace

bool isVolantix1Device(const Sensor& sensor)
{
    const QString name = trimmedStart(sensor.name);
    // The character after "VX2" tells the generations apart: "VX2 Left" matches here, "VX2: Left"
    // matches isVolantix2Device.
    return name.contains(QStringLiteral("VX2 ")) || name.contains(QStringLiteral("VX1 "));
}

bool isVolantix2Device(const Sensor& sensor)
{
    const QString name = trimmedStart(sensor.name);
    return name.contains(QStringLiteral("VX2:")) || name.contains(QStringLiteral("Volantix"));
}

bool isVolantixDevice(const Sensor& sensor)
{
    return isVolantix1Device(sensor) || isVolantix2Device(sensor);
}

bool isNetworkSessionOrIACDriverBus(const Sensor& sensor)
{
    return sensor.name.startsWith(QStringLiteral("IAC Driver Bus")) ||
           sensor.name.endsWith(QStringLiteral("Session 1"));
}

bool isElectronicDrumKitDevice(const Sensor& sensor)
{
    return !isVolantixDevice(sensor) && !isNetworkSessionOrIACDriverBus(sensor);
}

SensorsType sensorsType(const Sensor& sensor)
{
    // The order decides for names that pass both tests: "Volantix VX1 A" is volantix2. Network
    // ports end up as electronicDrumKit here, although isElectronicDrumKitDevice is false for
    // them.
    if (isVolantix2Device(sensor))
    {
        return SensorsType::volantix2;
    }
    if (isVolantix1Device(sensor))
    {
        return SensorsType::volantix1;
    }
    return SensorsType::electronicDrumKit;
}

} // namespace kadenzo
