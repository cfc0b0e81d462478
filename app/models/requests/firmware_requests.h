#pragma once

#include "models/classes/volantix2_device.h"

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace kadenzo
{

// The installed versions of a set: the relay and the four sensors (null
// for a sensor that is not in the set).
struct FirmwareUpdateRequest
{
    Volantix2Device relay;
    std::optional<Volantix2Device> rightPedal;
    std::optional<Volantix2Device> leftPedal;
    std::optional<Volantix2Device> stickA;
    std::optional<Volantix2Device> stickB;

    nlohmann::ordered_json toJson() const;
};

// One image the backend offers.
struct FirmwareImageInfo
{
    int version = 0;
    QString releaseNotes;
};

// The images offered for a set; a kind without an image is none.
struct FirmwareUpdateResponse
{
    std::optional<FirmwareImageInfo> sensorApp;
    std::optional<FirmwareImageInfo> sensorBoot;
    std::optional<FirmwareImageInfo> relayApp;
    std::optional<FirmwareImageInfo> relayBoot;
    std::optional<FirmwareImageInfo> softDevice;

    // Throws ReadingFailure when the body is not of this form.
    static FirmwareUpdateResponse fromJson(const nlohmann::json& json);
};

// The image download for one session of a set.
struct FirmwareRequest
{
    QString token;
    QString data; // the session records, Base64

    nlohmann::ordered_json toJson() const;
};

} // namespace kadenzo
