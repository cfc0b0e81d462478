#pragma once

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

// The part id stored in `assignments.assignment_part_id` for a type.
int assignmentPartId(AssignmentType type);

} // namespace kadenzo
