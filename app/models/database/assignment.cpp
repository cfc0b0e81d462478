/*
 * Converts assignment rows to and from JSON objects and packs a list of them into one text.
 * Writing keeps each key and uses null for an absent value. Reading checks a field's type before
 * taking it, so a bad row ends in an exception rather than a half-filled assignment.
 */
#include "models/database/assignment.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace kadenzo
{

namespace
{

nlohmann::ordered_json optionalText(const std::optional<QString>& value)
{
    return value ? nlohmann::ordered_json(value->toStdString()) : nlohmann::ordered_json(nullptr);
}

std::optional<QString> readOptionalText(const nlohmann::ordered_json& json, const char* key)
{
    const auto it = json.find(key);
    // An absent key and an explicit null both read as no value; only a present value of another
    // type is an error.
    if (it == json.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        throw std::invalid_argument(std::string("assignment: not a text: ") + key);
    return QString::fromStdString(it->get<std::string>());
}

std::int64_t readInteger(const nlohmann::ordered_json& json, const char* key)
{
    const auto it = json.find(key);
    // The check is on the JSON type, so 38.0 is refused although it is a whole number, as are null
    // and true.
    if (it == json.end() || !it->is_number_integer())
        throw std::invalid_argument(std::string("assignment: missing integer: ") + key);
    return it->get<std::int64_t>();
}

} // namespace

nlohmann::ordered_json Assignment::toJson() const
{
    nlohmann::ordered_json json;
    json["id"] = id ? nlohmann::ordered_json(*id) : nlohmann::ordered_json(nullptr);
    json["device_name"] = deviceName.toStdString();
    json["manufacturer_name"] = optionalText(manufacturerName);
    json["original_preset_name"] = optionalText(originalPresetName);
    json["assignment_part_id"] = assignmentPartId;
    json["midi_note"] = midiNote;
    json["is_preset"] = isPreset;
    return json;
}

Assignment Assignment::fromJson(const nlohmann::ordered_json& json)
{
    Assignment assignment;
    const auto id = json.find("id");
    // Only a present, non-null id goes through readInteger, which would throw for a row that has
    // none yet.
    if (id != json.end() && !id->is_null())
        assignment.id = readInteger(json, "id");
    const auto name = json.find("device_name");
    if (name == json.end() || !name->is_string())
        throw std::invalid_argument("assignment: missing text: device_name");
    assignment.deviceName = QString::fromStdString(name->get<std::string>());
    assignment.manufacturerName = readOptionalText(json, "manufacturer_name");
    assignment.originalPresetName = readOptionalText(json, "original_preset_name");
    assignment.assignmentPartId = readInteger(json, "assignment_part_id");
    assignment.midiNote = readInteger(json, "midi_note");
    assignment.isPreset = readInteger(json, "is_preset");
    return assignment;
}

std::string Assignment::listToJson(const std::vector<Assignment>& assignments)
{
    // Created as an array explicitly: a default JSON value is null, so an empty list would dump as
    // null instead of [].
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const Assignment& assignment : assignments)
        array.push_back(assignment.toJson());
    return array.dump();
}

} // namespace kadenzo
