#pragma once

#include <QString>

#include <cstdint>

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
};

} // namespace kadenzo
