/*
 * Converts between the firmware structs and the backend's JSON. Outgoing bodies name each sensor,
 * with null for one that is absent, and wrap each version number in a small object of its own. The
 * incoming response is checked for its form while it is read, and each image kind may be left out.
 */
#include "models/requests/firmware_requests.h"

#include "services/api/reading_failure.h"

namespace kadenzo
{

namespace
{
// version(7) gives {"version": 7}.
nlohmann::ordered_json version(int value)
{
    return nlohmann::ordered_json{{"version", value}};
}

nlohmann::ordered_json sensor(const std::optional<Volantix2Device>& device)
{
    if (!device)
    {
        return nullptr;
    }
    nlohmann::ordered_json json;
    json["id"] = device->idText().toStdString();
    json["app"] = version(device->appVersion);
    json["boot"] = version(device->bootVersion);
    return json;
}

std::optional<FirmwareImageInfo> image(const JsonReader& response, const char* key)
{
    const auto& object = response.value();
    const auto it = object.find(key);
    // A missing key and an explicit null both mean that no image is offered.
    if (it == object.end() || it->is_null())
    {
        return std::nullopt;
    }
    const JsonReader info = response.at(key);
    // A value that is present must be an object with both fields; it is not treated as absent when
    // malformed.
    info.requireObject();
    return FirmwareImageInfo{int(info.at("version").toInt()), info.at("releaseNotes").toText()};
}
} // namespace

nlohmann::ordered_json FirmwareUpdateRequest::toJson() const
{
    nlohmann::ordered_json json;
    nlohmann::ordered_json relayJson;
    relayJson["id"] = relay.idText().toStdString();
    relayJson["app"] = version(relay.appVersion);
    relayJson["boot"] = version(relay.bootVersion);
    relayJson["softDevice"] = version(relay.softDevVersion);
    json["relay"] = relayJson;
    json["rightPedal"] = sensor(rightPedal);
    json["leftPedal"] = sensor(leftPedal);
    json["stickA"] = sensor(stickA);
    json["stickB"] = sensor(stickB);
    return json;
}

FirmwareUpdateResponse FirmwareUpdateResponse::fromJson(const nlohmann::json& json)
{
    const JsonReader reader(json);
    // Needed before the lookups: find() on a non-object yields end(), so an array would otherwise
    // read as a response without images.
    reader.requireObject();
    FirmwareUpdateResponse response;
    response.sensorApp = image(reader, "sensorApp");
    response.sensorBoot = image(reader, "sensorBoot");
    response.relayApp = image(reader, "relayApp");
    response.relayBoot = image(reader, "relayBoot");
    response.softDevice = image(reader, "softDevice");
    return response;
}

nlohmann::ordered_json FirmwareRequest::toJson() const
{
    nlohmann::ordered_json json;
    json["token"] = token.toStdString();
    json["data"] = data.toStdString();
    return json;
}

} // namespace kadenzo
