#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace kadenzo
{

// The role of a device of a second-generation set; the number is its position.
enum class Volantix2SensorType
{
    roleUndefined = 0,
    roleStickA = 1,
    roleStickB = 2,
    roleLeftPedal = 3,
    roleRightPedal = 4,
    roleSniffer = 5,
    roleRelay = 6,
};

QString volantix2SensorTypeName(Volantix2SensorType type);

// The kind of a firmware image and its number towards the native library.
enum class FirmwareType
{
    sensorApp = 3,
    sensorBoot = 4,
    relayApp = 5,
    relayBoot = 6,
    relaySoftDevice = 7,
};

enum class UpdateErrorType
{
    serverOffline,
    requestSupport,
};

QString updateErrorTypeName(UpdateErrorType type);

// One device record of a second-generation set.
struct Volantix2Device
{
    Volantix2SensorType type = Volantix2SensorType::roleUndefined;
    std::int64_t id = 0;
    int appVersion = 0;
    int bootVersion = 0;
    int softDevVersion = 0;
    bool charging = false;
    int battery = 0;
    int order = 0;

    // "type: roleRelay, id: 42, appVersion: …, order: 3"
    QString toString() const;
    // The id as the backend knows it: lower-case hexadecimal, at least 8 digits.
    QString idText() const;
};

} // namespace kadenzo
