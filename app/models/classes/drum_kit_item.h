#pragma once

#include "models/enums/drum_kit_item_type.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <utility>

namespace kadenzo
{

// One pad of the selected kit as the kit view draws it (a pad with several
// sounds gives one item per sound, all with the pad's id).
struct DrumKitItem
{
    QString name; // the sound's name
    QString type; // "Foot", "HandRow1" or "HandRow2"
    std::int64_t id = 0;
    double screenX = 0.0;
    double screenY = 0.0;
    std::int64_t midiNote = 0;
    QString imageFile;
    std::int64_t zIndex = 0;

    // The piece's kind by its exact sound name; none for other sounds.
    std::optional<DrumKitItemType> itemType() const
    {
        static const std::pair<const char*, DrumKitItemType> kinds[] = {
            {"HiHat", DrumKitItemType::hiHat},    {"Crash 1", DrumKitItemType::crash1},
            {"Ride", DrumKitItemType::ride},      {"Hi Tom", DrumKitItemType::hiTom},
            {"Low Tom", DrumKitItemType::lowTom}, {"Low Floor Tom", DrumKitItemType::lowFloorTom},
            {"Kick", DrumKitItemType::kick},      {"Snare", DrumKitItemType::snare},
        };
        for (const auto& [text, kind] : kinds)
        {
            if (name == QLatin1String(text))
            {
                return kind;
            }
        }
        return std::nullopt;
    }
};

} // namespace kadenzo
