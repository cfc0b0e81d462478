/*
 * Maps the enums of the pedal settings to the texts and picture paths shown for them. Style, heel
 * and setting texts are looked up in the text table at each call and not cached here, while the
 * assignment titles are fixed strings. The functions keep no state of their own, so they can be
 * called in any order.
 */
#include "widgets/hardware/pedal_content.h"

#include "utils/styles/localization_extension.h"

namespace kadenzo
{

namespace PedalPlayingStyleContent
{
QString title(PedalPlayingStyle style)
{
    const AppLocalizations& texts = AppLocalization::instance();
    switch (style)
    {
    case PedalPlayingStyle::soft:
        return texts.softPlayingStyle();
    case PedalPlayingStyle::medium:
        return texts.mediumPlayingStyle();
    // Hard leaves the switch for the return below, so every path returns a title; a value outside
    // the enum would get the hard title too.
    case PedalPlayingStyle::hard:
        break;
    }
    return texts.hardPlayingStyle();
}

// Medium and selected gives "assets/images/hardware/pedal-medium-selected.png"; hard and not
// selected leaves the second place empty, so the name ends in "pedal-hard.png". The picture files
// must follow this pattern.
QString image(PedalPlayingStyle style, bool selected)
{
    const char* name = style == PedalPlayingStyle::soft     ? "soft"
                       : style == PedalPlayingStyle::medium ? "medium"
                                                            : "hard";
    return QStringLiteral("assets/images/hardware/pedal-%1%2.png")
        .arg(QLatin1String(name), selected ? QStringLiteral("-selected") : QString());
}
} // namespace PedalPlayingStyleContent

namespace PedalHeelPositionContent
{
QString title(PedalHeelPosition heel)
{
    const AppLocalizations& texts = AppLocalization::instance();
    return heel == PedalHeelPosition::down ? texts.heelDown() : texts.heelUp();
}
} // namespace PedalHeelPositionContent

namespace PedalConfigurationTypeContext
{
QString title(PedalConfigurationType type)
{
    const AppLocalizations& texts = AppLocalization::instance();
    switch (type)
    {
    case PedalConfigurationType::heelPosition:
        return texts.heelPositionTitle();
    case PedalConfigurationType::pedalPlayingStyle:
        return texts.pedalPlayingStyleTitle();
    // Double hit prevention takes the return after the switch, here and in description(); a new
    // type needs a case in both.
    case PedalConfigurationType::doubleHitPrevention:
        break;
    }
    return texts.doubleHits();
}

QString description(PedalConfigurationType type)
{
    const AppLocalizations& texts = AppLocalization::instance();
    switch (type)
    {
    case PedalConfigurationType::heelPosition:
        return texts.heelPositionDescription();
    case PedalConfigurationType::pedalPlayingStyle:
        return texts.pedalPlayingStyleDescription();
    case PedalConfigurationType::doubleHitPrevention:
        break;
    }
    return texts.doubleHitDescription();
}
} // namespace PedalConfigurationTypeContext

namespace PedalAssignmentContent
{
QString title(PedalAssignmentItem item)
{
    return item == PedalAssignmentItem::hiHat ? QStringLiteral("Hi-Hat") : QStringLiteral("Kick");
}

// The enum type picks the overload, so a row can ask for its own title and its choices' titles by
// one name.
QString title(PedalAssignmentDirection direction)
{
    return direction == PedalAssignmentDirection::left ? QStringLiteral("Left Pedal")
                                                       : QStringLiteral("Right Pedal");
}
} // namespace PedalAssignmentContent

} // namespace kadenzo
