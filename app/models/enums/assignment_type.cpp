/*
 * Maps kit parts to their stored part ids and text keys. The id switch is the single source of the
 * mapping: the reverse lookup searches it instead of keeping a second table, so the two directions
 * cannot drift apart.
 */
#include "models/enums/assignment_type.h"

#include "services/localization/text_lookup.h"

namespace kadenzo
{

int assignmentPartId(AssignmentType type)
{
    switch (type)
    {
    case AssignmentType::kick:
        return 12;
    case AssignmentType::snare:
        return 11;
    case AssignmentType::closedHiHat:
        return 3;
    case AssignmentType::openHiHat:
        return 0;
    case AssignmentType::hiHatPedal:
        return 2;
    case AssignmentType::highTom:
        return 13;
    case AssignmentType::lowTom:
        return 14;
    case AssignmentType::floorTom:
        return 15;
    case AssignmentType::crash:
        return 8;
    case AssignmentType::ride:
        return 5;
    }
    // Only a value outside the enum gets here, and it shares id 0 with openHiHat.
    return 0;
}

std::optional<AssignmentType> assignmentTypeForPartId(int partId)
{
    // Relies on the enum values running from 0 without gaps and on kAssignmentTypeCount matching
    // them; a type beyond the count would not be found. For part id 11, index 0 gives 12 and index
    // 1 gives 11, so the result is snare.
    for (int index = 0; index < kAssignmentTypeCount; ++index)
    {
        const auto type = AssignmentType(index);
        if (assignmentPartId(type) == partId)
        {
            return type;
        }
    }
    return std::nullopt;
}

namespace AssignmentContent
{

const char* nameKey(AssignmentType type)
{
    switch (type)
    {
    case AssignmentType::kick:
        return "kick";
    case AssignmentType::snare:
        return "snare";
    case AssignmentType::closedHiHat:
        return "closedHiHat";
    case AssignmentType::openHiHat:
        return "openHiHat";
    case AssignmentType::hiHatPedal:
        return "hiHatPedal";
    case AssignmentType::highTom:
        return "highTom";
    case AssignmentType::lowTom:
        return "lowTom";
    case AssignmentType::floorTom:
        return "floorTom";
    case AssignmentType::crash:
        return "crash";
    case AssignmentType::ride:
        return "ride";
    }
    // A value outside the enum falls back to the kick's key, so the pointer is never null.
    return "kick";
}

QString name(AssignmentType type, const TextLookup& texts)
{
    return textOf(texts, QLatin1String(nameKey(type)));
}

} // namespace AssignmentContent

} // namespace kadenzo
