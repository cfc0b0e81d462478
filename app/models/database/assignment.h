#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kadenzo
{

// One `assignments` row: an electronic kit's note mapped to a kit part,
// either a preset of a known kit model or the mapping of a connected device.
struct Assignment
{
    std::optional<std::int64_t> id;
    QString deviceName;
    std::optional<QString> manufacturerName;
    std::optional<QString> originalPresetName;
    std::int64_t assignmentPartId = 0;
    std::int64_t midiNote = 0;
    std::int64_t isPreset = 0;

    // The row map: all seven keys in column order, absent values as null.
    nlohmann::ordered_json toJson() const;
    // Requires device_name, assignment_part_id, midi_note and is_preset;
    // throws std::invalid_argument otherwise.
    static Assignment fromJson(const nlohmann::ordered_json& json);
    // The compact JSON array the native engine takes with its kit assignments.
    static std::string listToJson(const std::vector<Assignment>& assignments);
};

} // namespace kadenzo
