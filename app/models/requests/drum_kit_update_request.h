/*
 * Turns a map of playing switches into a request body that names all four. Only types present in
 * the map set their member, and members left unset are written as null, which keeps "switch off"
 * apart from "leave alone".
 */
#pragma once

#include "models/enums/drum_kit_setting_type.h"
#include "models/requests/json_or_null.h"

#include <nlohmann/json.hpp>

#include <map>
#include <optional>

namespace kadenzo
{

// Body of PUT "/drumkits/<id>/settings": the playing switches to change;
// every key is sent, null for a switch that stays as it is.
struct DrumKitUpdateRequest
{
    std::optional<bool> leftHanded;
    std::optional<bool> useHiHatGesture;
    std::optional<bool> useSnareGesture;
    std::optional<bool> useRideGesture;

    static DrumKitUpdateRequest fromSettings(const std::map<DrumKitSettingType, bool>& settings)
    {
        DrumKitUpdateRequest request;
        // A map with just handedness = false gives leftHanded false and null for the three
        // gestures.
        for (const auto& [type, value] : settings)
        {
            switch (type)
            {
            case DrumKitSettingType::handedness:
                request.leftHanded = value;
                break;
            case DrumKitSettingType::hiHatGesture:
                request.useHiHatGesture = value;
                break;
            case DrumKitSettingType::snareGesture:
                request.useSnareGesture = value;
                break;
            case DrumKitSettingType::rideGesture:
                request.useRideGesture = value;
                break;
            }
        }
        return request;
    }

    nlohmann::ordered_json toJson() const
    {
        // Since each inner list is a pair that starts with a string, the JSON library builds an
        // object here, not an array.
        return {{"leftHanded", orNull(leftHanded)},
                {"useHiHatGesture", orNull(useHiHatGesture)},
                {"useSnareGesture", orNull(useSnareGesture)},
                {"useRideGesture", orNull(useRideGesture)}};
    }
};

} // namespace kadenzo
