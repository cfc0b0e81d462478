#pragma once

#include "models/enums/drum_kit_setting_type.h"

#include <QDateTime>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <optional>

namespace kadenzo
{

// One `drum_kits` row: a built-in kit preset with its playing switches.
struct DrumKit
{
    std::optional<std::int64_t> id;
    QString volantixVersion;
    QString name;
    std::int64_t presetId = 0;
    std::int64_t backendId = 0;
    std::int64_t useHiHatGesture = 0;
    std::int64_t useSnareGesture = 0;
    std::int64_t useRideGesture = 0;
    std::int64_t leftHanded = 0;
    QDateTime created;
    QDateTime updated;
    QDateTime accessed;
    std::int64_t libraryId = 0;

    // The row map, keys in column order, date-times as ISO-8601 texts.
    nlohmann::ordered_json toJson() const;
    // Every key but "id" is required with its type; throws std::invalid_argument otherwise.
    static DrumKit fromJson(const nlohmann::ordered_json& json);

    // The name shown for a UI language ("ja" translates the built-in names).
    QString getTranslatedName(const QString& languageCode) const;

    // Turns the playing switches in `switches` on or off.
    void setSwitches(const std::map<DrumKitSettingType, bool>& switches);
};

} // namespace kadenzo
