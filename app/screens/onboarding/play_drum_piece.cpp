/*
 * Looks up a kit piece's fixed data by step: the step's integer value is the row number in one
 * constant table. The table is built on the first call and lives until the program ends, so
 * callers may keep the references they get.
 */
#include "screens/onboarding/play_drum_piece.h"

#include <array>

namespace kadenzo
{

namespace
{
// The snare and the three toms share this picture; their position and height set them apart.
const QString kSnarePicture = QStringLiteral("assets/images/onboarding/onboarding-snare.png");

const std::array<PlayDrumPiece, kAssignmentStepCount>& pieces()
{
    // The rows must follow the enumerators' values, as the lookup does not compare a row's step
    // field. Each nextName repeats the name of the row below it, so renaming or moving a piece
    // touches two rows.
    static const std::array<PlayDrumPiece, kAssignmentStepCount> table = {{
        {AssignmentStepType::snare,
         {388, 215},
         170,
         38,
         QStringLiteral("Snare Drum"),
         QStringLiteral("Hi-Hat"),
         kSnarePicture,
         {}},
        {AssignmentStepType::hiHat,
         {165, 210},
         190,
         42,
         QStringLiteral("Hi-Hat"),
         QStringLiteral("Ride Cymbal"),
         QStringLiteral("assets/images/onboarding/onboarding-hihat.png"),
         {57, 47, 0, 0}},
        {AssignmentStepType::ride,
         {694, 155},
         250,
         51,
         QStringLiteral("Ride Cymbal"),
         QStringLiteral("Crash Cymbal"),
         QStringLiteral("assets/images/onboarding/onboarding-ride.png"),
         {0, 57, 84, 0}},
        {AssignmentStepType::crash,
         {155, 0},
         200,
         49,
         QStringLiteral("Crash Cymbal"),
         QStringLiteral("High Tom"),
         QStringLiteral("assets/images/onboarding/onboarding-crash.png"),
         {30, 62, 0, 0}},
        {AssignmentStepType::hiTom,
         {407, 72},
         130,
         50,
         QStringLiteral("High Tom"),
         QStringLiteral("Mid Tom"),
         kSnarePicture,
         {}},
        {AssignmentStepType::lowTom,
         {580, 100},
         150,
         45,
         QStringLiteral("Mid Tom"),
         QStringLiteral("Floor Tom"),
         kSnarePicture,
         {}},
        {AssignmentStepType::lowFloorTom,
         {555, 265},
         170,
         41,
         QStringLiteral("Floor Tom"),
         std::nullopt,
         kSnarePicture,
         {}},
    }};
    return table;
}
} // namespace

const PlayDrumPiece& PlayDrumPiece::of(AssignmentStepType step)
{
    // The index is not range-checked: a step beyond the last row would be undefined behaviour.
    return pieces()[std::size_t(indexOf(step))];
}

int PlayDrumPiece::indexOf(AssignmentStepType step)
{
    return int(step);
}

} // namespace kadenzo
