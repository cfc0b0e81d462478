#include "models/enums/assignment_type.h"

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
    return 0;
}

} // namespace kadenzo
