#include "models/requests/drum_kit_requests.h"

namespace kadenzo
{

namespace
{
template <typename T> nlohmann::ordered_json orNull(const std::optional<T>& value)
{
    if (!value)
    {
        return nullptr;
    }
    if constexpr (std::is_same_v<T, QString>)
    {
        return value->toStdString();
    }
    else
    {
        return *value;
    }
}
} // namespace

nlohmann::ordered_json DrumKitConnectRequest::toJson() const
{
    nlohmann::ordered_json json;
    json["deviceName"] = orNull(deviceName);
    json["manufacturerName"] = orNull(manufacturerName);
    json["midiDeviceName"] = midiDeviceName.toStdString();
    return json;
}

} // namespace kadenzo
