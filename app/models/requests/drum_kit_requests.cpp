/*
 * Writes the connect body in a fixed key order, with null for a missing preset name and the MIDI
 * name always as text.
 */
#include "models/requests/drum_kit_requests.h"

#include "models/requests/json_or_null.h"

namespace kadenzo
{

nlohmann::ordered_json DrumKitConnectRequest::toJson() const
{
    nlohmann::ordered_json json;
    json["deviceName"] = orNull(deviceName);
    json["manufacturerName"] = orNull(manufacturerName);
    json["midiDeviceName"] = midiDeviceName.toStdString();
    return json;
}

} // namespace kadenzo
