/*
 * Gives device records and their enums text forms: fixed names for the enum values, a one-line
 * description that uses those names, and the hexadecimal id.
 */
#include "models/classes/volantix2_device.h"

namespace kadenzo
{

QString volantix2SensorTypeName(Volantix2SensorType type)
{
    switch (type)
    {
    case Volantix2SensorType::roleUndefined:
        return QStringLiteral("roleUndefined");
    case Volantix2SensorType::roleStickA:
        return QStringLiteral("roleStickA");
    case Volantix2SensorType::roleStickB:
        return QStringLiteral("roleStickB");
    case Volantix2SensorType::roleLeftPedal:
        return QStringLiteral("roleLeftPedal");
    case Volantix2SensorType::roleRightPedal:
        return QStringLiteral("roleRightPedal");
    case Volantix2SensorType::roleSniffer:
        return QStringLiteral("roleSniffer");
    case Volantix2SensorType::roleRelay:
        return QStringLiteral("roleRelay");
    }
    // Reached only by a value outside the enum, such as a cast from an unlisted number; the name
    // is then empty.
    return QString();
}

QString updateErrorTypeName(UpdateErrorType type)
{
    return type == UpdateErrorType::serverOffline ? QStringLiteral("serverOffline")
                                                  : QStringLiteral("requestSupport");
}

QString Volantix2Device::toString() const
{
    // Each arg call fills the lowest-numbered marker left, so the calls must follow the order of
    // %1 to %8.
    return QStringLiteral("type: %1, id: %2, appVersion: %3, bootVersion: %4, softDevVersion: %5, "
                          "charging: %6, battery: %7, order: %8")
        .arg(volantix2SensorTypeName(type))
        .arg(id)
        .arg(appVersion)
        .arg(bootVersion)
        .arg(softDevVersion)
        .arg(charging ? QStringLiteral("true") : QStringLiteral("false"))
        .arg(battery)
        .arg(order);
}

QString Volantix2Device::idText() const
{
    // The unsigned cast makes a negative id print as its 16-digit two's complement instead of with
    // a minus sign. Id 42 gives 2a, padded to 0000002a.
    return QString::number(quint64(id), 16).rightJustified(8, QLatin1Char('0'));
}

} // namespace kadenzo
