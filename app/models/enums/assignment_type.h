#pragma once

#include "services/localization/text_lookup.h"

#include <QString>

#include <optional>

namespace kadenzo
{

// The kit parts an electronic kit's notes can be learned for, in index order.
enum class AssignmentType
{
    kick,
    snare,
    closedHiHat,
    openHiHat,
    hiHatPedal,
    highTom,
    lowTom,
    floorTom,
    crash,
    ride,
};

constexpr int kAssignmentTypeCount = 10;

// The part id stored in `assignments.assignment_part_id` for a type.
int assignmentPartId(AssignmentType type);
// The type a stored part id stands for; none for the ids no kit part uses
// (1, 4, 6, 7, 9, 10, those above 15 and negative ones).
std::optional<AssignmentType> assignmentTypeForPartId(int partId);

namespace AssignmentContent
{
// The kit part's name in the app's language ("Kick", "Closed Hi-Hat", ...).
QString name(AssignmentType type, const TextLookup& texts);
// The key of that name in the text tables ("kick", "closedHiHat", ...).
const char* nameKey(AssignmentType type);
} // namespace AssignmentContent

} // namespace kadenzo
