#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>

namespace kadenzo
{

// One preset note mapping of a known electronic kit model, as the backend
// lists them.
struct ElectronicDrumKitResponse
{
    std::int64_t id = 0;
    QString deviceName;
    QString manufacturerName;
    std::int64_t assignmentPartId = 0;
    std::int64_t midiNote = 0;

    // Throws nlohmann::json::exception when a key is missing or mistyped.
    static ElectronicDrumKitResponse fromJson(const nlohmann::json& json);
};

} // namespace kadenzo
