#pragma once

#include "models/enums/pedal_assignment_item.h"
#include "models/enums/pedal_configuration_type.h"
#include "models/enums/pedal_heel_position.h"
#include "models/enums/pedal_playing_style.h"

#include <QString>

namespace kadenzo
{

// The texts of the pedal settings, from the root's text table (whoever
// asks). UI thread.
namespace PedalPlayingStyleContent
{
// "Soft", "Medium", "Hard".
QString title(PedalPlayingStyle style);
// The style's picture ("assets/images/hardware/pedal-soft-selected.png", ...).
QString image(PedalPlayingStyle style, bool selected);
} // namespace PedalPlayingStyleContent

namespace PedalHeelPositionContent
{
// "Heel Down", "Heel Up".
QString title(PedalHeelPosition heel);
} // namespace PedalHeelPositionContent

namespace PedalConfigurationTypeContext
{
QString title(PedalConfigurationType type);
QString description(PedalConfigurationType type);
} // namespace PedalConfigurationTypeContext

namespace PedalAssignmentContent
{
// "Hi-Hat", "Kick" and "Left Pedal", "Right Pedal": the same in every
// language, as is the block's heading.
QString title(PedalAssignmentItem item);
QString title(PedalAssignmentDirection direction);
inline QString heading()
{
    return QStringLiteral("Pedal Assignment");
}
} // namespace PedalAssignmentContent

} // namespace kadenzo
