/*
 * Holds the fixed facts about the eight explained kit pieces and looks them up by type. typeOf
 * turns an item of the drum kit into a piece type; with that type, spec gives its row of constants
 * and sample path, and the content functions give its localized texts. The tables are built on
 * first use and handed out by reference, while texts are asked of the localization at each call
 * and not kept here.
 */
#include "widgets/drum_kit_explanation/drum_kit_explanation_item_type.h"

#include "utils/styles/localization_extension.h"

namespace kadenzo
{

namespace DrumKitExplanationItems
{

// The order matches the rows of the table in spec(); keep the two alike when a piece is added. The
// array is static, so the reference stays valid after the call.
const std::array<DrumKitExplanationItemType, kDrumKitExplanationItemCount>& all()
{
    static const std::array<DrumKitExplanationItemType, kDrumKitExplanationItemCount> types = {
        DrumKitExplanationItemType::crash,  DrumKitExplanationItemType::highTom,
        DrumKitExplanationItemType::midTom, DrumKitExplanationItemType::ride,
        DrumKitExplanationItemType::hiHat,  DrumKitExplanationItemType::snare,
        DrumKitExplanationItemType::kick,   DrumKitExplanationItemType::floorTom,
    };
    return types;
}

const DrumKitExplanationItemSpec& spec(DrumKitExplanationItemType type)
{
    // The enum value picks the row, so rows must stand in enum order. Too many rows fail to
    // compile, but a missing one is silently filled with a default entry at the end.
    static const std::array<DrumKitExplanationItemSpec, kDrumKitExplanationItemCount> specs = {{
        {{110, -180}, true, 40, QColor::fromRgba(0xFF7F7FDD), QStringLiteral("assets/samples/crash.mp3")},
        {{185, -150}, true, 60, QColor::fromRgba(0xFFFFCE00), QStringLiteral("assets/samples/high-tom.mp3")},
        {{230, -130}, true, 40, QColor::fromRgba(0xFFFF9900), QStringLiteral("assets/samples/mid-tom.mp3")},
        {{310, -135}, true, 35, QColor::fromRgba(0xFF00D99F), QStringLiteral("assets/samples/ride.mp3")},
        {{100, 60}, false, 50, QColor::fromRgba(0xFF7B00CC), QStringLiteral("assets/samples/hi-hat.mp3")},
        {{166, 65}, false, 40, QColor::fromRgba(0xFF007FD5), QStringLiteral("assets/samples/snare.mp3")},
        {{233, 45}, false, 90, QColor::fromRgba(0xFF00D900), QStringLiteral("assets/samples/kick.mp3")},
        {{295, 80}, false, 40, QColor::fromRgba(0xFFDE83DE), QStringLiteral("assets/samples/floor-tom.mp3")},
    }};
    // The index is not range-checked, so `type` must be one of the eight enumerators.
    return specs[std::size_t(type)];
}

QColor plainColor()
{
    // Opaque orange: red 255, green 127, blue 0.
    return QColor::fromRgba(0xFFFF7F00);
}

// The kit and the explanations name the toms differently: hiTom becomes highTom, lowTom becomes
// midTom and lowFloorTom becomes floorTom.
DrumKitExplanationItemType typeOf(const DrumKitItem& item)
{
    const std::optional<DrumKitItemType> kind = item.itemType();
    // An item without a type counts as a snare, so a caller cannot tell this fallback from a real
    // snare.
    if (!kind)
    {
        return DrumKitExplanationItemType::snare;
    }
    switch (*kind)
    {
    case DrumKitItemType::crash1:
        return DrumKitExplanationItemType::crash;
    case DrumKitItemType::hiHat:
        return DrumKitExplanationItemType::hiHat;
    case DrumKitItemType::snare:
        return DrumKitExplanationItemType::snare;
    case DrumKitItemType::kick:
        return DrumKitExplanationItemType::kick;
    case DrumKitItemType::hiTom:
        return DrumKitExplanationItemType::highTom;
    case DrumKitItemType::lowTom:
        return DrumKitExplanationItemType::midTom;
    case DrumKitItemType::lowFloorTom:
        return DrumKitExplanationItemType::floorTom;
    case DrumKitItemType::ride:
        return DrumKitExplanationItemType::ride;
    }
    return DrumKitExplanationItemType::snare;
}

} // namespace DrumKitExplanationItems

namespace DrumKitExplanationItemContent
{

// The mid tom goes by the low tom's text, in line with typeOf, which maps the kit's lowTom to
// midTom. A value outside the enum gives an empty string.
QString name(DrumKitExplanationItemType type)
{
    const AppLocalizations& texts = AppLocalization::instance();
    switch (type)
    {
    case DrumKitExplanationItemType::crash:
        return texts.crash();
    case DrumKitExplanationItemType::highTom:
        return texts.highTom();
    case DrumKitExplanationItemType::midTom:
        return texts.lowTom();
    case DrumKitExplanationItemType::ride:
        return texts.ride();
    case DrumKitExplanationItemType::hiHat:
        return texts.hiHat();
    case DrumKitExplanationItemType::snare:
        return texts.snare();
    case DrumKitExplanationItemType::kick:
        return texts.kick();
    case DrumKitExplanationItemType::floorTom:
        return texts.floorTom();
    }
    return {};
}

QString fullName(DrumKitExplanationItemType type)
{
    const AppLocalizations& texts = AppLocalization::instance();
    switch (type)
    {
    case DrumKitExplanationItemType::crash:
        return texts.crashCymbal();
    case DrumKitExplanationItemType::ride:
        return texts.rideCymbal();
    case DrumKitExplanationItemType::snare:
        return texts.snareDrum();
    case DrumKitExplanationItemType::kick:
        return texts.kickDrum();
    // Only the four pieces above have a longer name; the rest, such as the hi-hat and the toms,
    // use the short one, as would a newly added piece.
    default:
        return name(type);
    }
}

// Unlike name(), this has a mid tom text of its own. There is no default case, so a compiler that
// warns about unhandled enumerators can point out a new piece left without a description.
QString description(DrumKitExplanationItemType type)
{
    const AppLocalizations& texts = AppLocalization::instance();
    switch (type)
    {
    case DrumKitExplanationItemType::crash:
        return texts.crashDescription();
    case DrumKitExplanationItemType::highTom:
        return texts.highTomDescription();
    case DrumKitExplanationItemType::midTom:
        return texts.midTomDescription();
    case DrumKitExplanationItemType::ride:
        return texts.rideDescription();
    case DrumKitExplanationItemType::hiHat:
        return texts.hiHatDescription();
    case DrumKitExplanationItemType::snare:
        return texts.snareDescription();
    case DrumKitExplanationItemType::kick:
        return texts.kickDescription();
    case DrumKitExplanationItemType::floorTom:
        return texts.floorTomDescription();
    }
    return {};
}

} // namespace DrumKitExplanationItemContent

} // namespace kadenzo
