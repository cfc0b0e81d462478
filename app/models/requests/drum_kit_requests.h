#pragma once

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

// Body of PUT "/drumkits/<id>/settings": the changed switches, null for the others.
struct DrumKitUpdateRequest
{
    std::optional<bool> leftHanded;
    std::optional<bool> useHiHatGesture;
    std::optional<bool> useSnareGesture;
    std::optional<bool> useRideGesture;

    nlohmann::ordered_json toJson() const;
};

} // namespace kadenzo
