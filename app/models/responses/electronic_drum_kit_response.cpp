/*
 * Reads one kit mapping by direct nlohmann access instead of a JsonReader, so a bad entry leaves
 * as an exception and no half-filled response is returned.
 */
#include "models/responses/electronic_drum_kit_response.h"

namespace kadenzo
{

ElectronicDrumKitResponse ElectronicDrumKitResponse::fromJson(const nlohmann::json& json)
{
    ElectronicDrumKitResponse response;
    // get<std::int64_t>() takes any JSON number and cuts fractions: 38.9 would become 38.
    response.id = json.at("id").get<std::int64_t>();
    response.deviceName = QString::fromStdString(json.at("deviceName").get<std::string>());
    response.manufacturerName = QString::fromStdString(json.at("manufacturerName").get<std::string>());
    response.assignmentPartId = json.at("assignmentPartId").get<std::int64_t>();
    response.midiNote = json.at("midiNote").get<std::int64_t>();
    return response;
}

} // namespace kadenzo
