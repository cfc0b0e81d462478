/*
 * Converts drum kit rows to and from JSON, translates the built-in kit names and applies the
 * playing switches. Reading goes through small typed readers that all rest on one presence check,
 * so the first missing or mistyped key stops it with an exception naming that key. The switches
 * are stored as the integers 0 and 1, the same form in memory and in the JSON.
 */
#include "models/database/drum_kit.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace kadenzo
{

namespace
{

// Returns a reference into the given JSON, so the result must not outlive it. Null counts as
// missing.
const nlohmann::ordered_json& required(const nlohmann::ordered_json& json, const char* key)
{
    const auto it = json.find(key);
    if (it == json.end() || it->is_null())
        throw std::invalid_argument(std::string("drum kit: missing ") + key);
    return *it;
}

std::int64_t integer(const nlohmann::ordered_json& json, const char* key)
{
    // Presence is checked first, so a missing key and a wrong type give different messages.
    const auto& value = required(json, key);
    if (!value.is_number_integer())
        throw std::invalid_argument(std::string("drum kit: not an integer: ") + key);
    return value.get<std::int64_t>();
}

QString text(const nlohmann::ordered_json& json, const char* key)
{
    const auto& value = required(json, key);
    if (!value.is_string())
        throw std::invalid_argument(std::string("drum kit: not a text: ") + key);
    return QString::fromStdString(value.get<std::string>());
}

QDateTime dateTime(const nlohmann::ordered_json& json, const char* key)
{
    // An unparsable text yields an invalid QDateTime rather than an exception, hence the separate
    // check below.
    const QDateTime value = QDateTime::fromString(text(json, key), Qt::ISODateWithMs);
    if (!value.isValid())
        throw std::invalid_argument(std::string("drum kit: not a date-time: ") + key);
    return value;
}

// Writes the same format dateTime reads, milliseconds included, so a valid date-time keeps its
// milliseconds through a round trip. An invalid one becomes an empty text, which dateTime rejects.
std::string isoText(const QDateTime& value)
{
    return value.toString(Qt::ISODateWithMs).toStdString();
}

} // namespace

nlohmann::ordered_json DrumKit::toJson() const
{
    // ordered_json keeps insertion order, so the order of these assignments is the column order of
    // the row map.
    nlohmann::ordered_json json;
    json["id"] = id ? nlohmann::ordered_json(*id) : nlohmann::ordered_json(nullptr);
    json["volantix_version"] = volantixVersion.toStdString();
    json["name"] = name.toStdString();
    json["preset_id"] = presetId;
    json["backend_id"] = backendId;
    json["use_hi_hat_gesture"] = useHiHatGesture;
    json["use_snare_gesture"] = useSnareGesture;
    json["use_ride_gesture"] = useRideGesture;
    json["left_handed"] = leftHanded;
    json["created"] = isoText(created);
    json["updated"] = isoText(updated);
    json["accessed"] = isoText(accessed);
    json["library_id"] = libraryId;
    return json;
}

DrumKit DrumKit::fromJson(const nlohmann::ordered_json& json)
{
    DrumKit kit;
    const auto id = json.find("id");
    // The id alone may be absent or null; the check comes first because integer would throw for
    // both.
    if (id != json.end() && !id->is_null())
        kit.id = integer(json, "id");
    kit.volantixVersion = text(json, "volantix_version");
    kit.name = text(json, "name");
    kit.presetId = integer(json, "preset_id");
    kit.backendId = integer(json, "backend_id");
    kit.useHiHatGesture = integer(json, "use_hi_hat_gesture");
    kit.useSnareGesture = integer(json, "use_snare_gesture");
    kit.useRideGesture = integer(json, "use_ride_gesture");
    kit.leftHanded = integer(json, "left_handed");
    kit.created = dateTime(json, "created");
    kit.updated = dateTime(json, "updated");
    kit.accessed = dateTime(json, "accessed");
    kit.libraryId = integer(json, "library_id");
    return kit;
}

QString DrumKit::getTranslatedName(const QString& languageCode) const
{
    // The stored name is shown as it is for each language code other than exactly "ja"; a code
    // such as "ja_JP" does not match.
    if (languageCode != QLatin1String("ja"))
        return name;
    if (name == QLatin1String("Standard"))
        return QStringLiteral("標準");
    if (name == QLatin1String("Groove"))
        return QStringLiteral("グルーブ");
    if (name == QLatin1String("Jazz"))
        return QStringLiteral("ジャズ");
    if (name == QLatin1String("Rock"))
        return QStringLiteral("ロック");
    if (name == QLatin1String("Metal"))
        return QStringLiteral("メタル");
    // A name outside the built-in five has no translation and stays unchanged.
    return name;
}

void DrumKit::setSwitches(const std::map<DrumKitSettingType, bool>& switches)
{
    // Only the switches present in the map are written; the others keep their value. A map with
    // just rideGesture set to false sets useRideGesture to 0 and leaves the remaining three alone.
    for (const auto& [type, on] : switches)
    {
        const std::int64_t flag = on ? 1 : 0;
        switch (type)
        {
        case DrumKitSettingType::handedness:
            leftHanded = flag;
            break;
        case DrumKitSettingType::hiHatGesture:
            useHiHatGesture = flag;
            break;
        case DrumKitSettingType::snareGesture:
            useSnareGesture = flag;
            break;
        case DrumKitSettingType::rideGesture:
            useRideGesture = flag;
            break;
        }
    }
}

} // namespace kadenzo
