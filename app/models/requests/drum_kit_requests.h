#pragma once

#include "models/requests/drum_kit_update_request.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace kadenzo
{

// Body of POST "/electronic-drum-kits/connect": a connected kit and its match.
// Every key is sent, null where there is no value.
struct DrumKitConnectRequest
{
    std::optional<QString> deviceName;       // the matched preset's device name
    std::optional<QString> manufacturerName; // the matched preset's manufacturer
    QString midiDeviceName;                  // the connected device's display name

    nlohmann::ordered_json toJson() const;
};

} // namespace kadenzo
