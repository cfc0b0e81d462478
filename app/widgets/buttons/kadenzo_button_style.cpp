/*
 * Turns a button's style, size and state into a KadenzoButtonLook without touching a widget.
 * specOf() gives the colours, title font and shadow letter of the style, while buttonHeight() and
 * sizePadding() give the measures of the size. resolveKadenzoButton() combines them and lets the
 * disabled, loading and bottom-row flags override parts of the result. Nothing is cached, so the
 * caller resolves again after a change. The two toString() functions depend on name tables kept in
 * the order of the enums.
 */
#include "widgets/buttons/kadenzo_button_style.h"

#include "utils/styles/theme.h"

namespace kadenzo
{

namespace
{
const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kBlack(0, 0, 0);
const QColor kLightGrey(0xEF, 0xEF, 0xEF);
const QColor kBorderGrey(0xAF, 0xAF, 0xAF);
const QColor kDisabledAssignmentText(0xC9, 0xC9, 0xC9);
const QColor kShadowBlack(0, 0, 0, 37);

// What a style fixes by itself, whatever the size or state. The title fields hold for an enabled
// button that is not loading; the other states replace them in resolveKadenzoButton().
struct StyleSpec
{
    QColor background;
    QColor titleColor;
    int titleSize;
    int titleWeight;
    char shadowSet; // 'A' to 'D', or 0 for none
};

// The switch has no default, so a compiler that checks enum switches can report a new style left
// out here.
StyleSpec specOf(KadenzoButtonStyle style)
{
    switch (style)
    {
    case KadenzoButtonStyle::primarySummary:
        return {Theme::accentBlue, kWhite, 15, 500, 'A'};
    case KadenzoButtonStyle::primary:
        return {Theme::accentBlue, kWhite, 15, 500, 'B'};
    case KadenzoButtonStyle::primaryBlack:
        return {kBlack, kWhite, 15, 500, 'B'};
    case KadenzoButtonStyle::primaryGreen:
        return {Theme::success, kWhite, 15, 500, 'B'};
    case KadenzoButtonStyle::primaryDestructive:
        return {Theme::error, kWhite, 15, 500, 'B'};
    case KadenzoButtonStyle::primaryFollow:
        return {Theme::accentBlue, kWhite, 13, 400, 0};
    case KadenzoButtonStyle::secondary:
        return {kLightGrey, Theme::accentBlue, 15, 500, 'B'};
    case KadenzoButtonStyle::secondaryFollow:
        return {Theme::card, Theme::accentBlue, 13, 400, 0};
    case KadenzoButtonStyle::secondaryAssignment:
        return {kLightGrey, Theme::text, 15, 500, 'D'};
    case KadenzoButtonStyle::secondaryGreen:
        return {kLightGrey, Theme::success, 15, 500, 'B'};
    case KadenzoButtonStyle::secondaryRect:
        return {kLightGrey, kWhite, 15, 500, 'B'};
    case KadenzoButtonStyle::tertiary:
        return {Theme::text, Theme::text, 15, 500, 'B'};
    case KadenzoButtonStyle::tutorial:
        return {Theme::tutorial, kWhite, 13, 700, 0};
    case KadenzoButtonStyle::cancel:
        return {kLightGrey, Theme::text, 15, 500, 0};
    case KadenzoButtonStyle::cancelLight:
        return {Theme::card, Theme::text, 15, 500, 0};
    case KadenzoButtonStyle::selected:
        return {Theme::success, kWhite, 15, 500, 0};
    case KadenzoButtonStyle::notSelected:
        return {Theme::card, Theme::text, 15, 500, 'C'};
    }
    // Reached only by a value outside the enum: the primary colours, without a shadow.
    return {Theme::accentBlue, kWhite, 15, 500, 0};
}

// Sets B, C and D pair two shadows offset up and to the left with a dark one down and to the
// right; A has one of each. A letter of 0 ends in the default case and gives an empty list.
std::vector<BoxShadow> shadowSet(char set, bool enabled)
{
    switch (set)
    {
    case 'A':
        return {{QColor(0xFF, 0xFF, 0xFF, 89), {-2, -2}, 2}, {kShadowBlack, {2, 2}, 2}};
    case 'B':
        return {{Theme::card, {-3, -3}, 6}, {Theme::card, {-2, -2}, 2}, {kShadowBlack, {2, 2}, 2}};
    case 'C':
        return {{kWhite, {-3, -3}, 6}, {kWhite, {-2, -2}, 2}, {kShadowBlack, {2, 2}, 2}};
    case 'D':
        // The only set that looks at `enabled`: the dark shadow moves from (2, 2) to (1, 1) when
        // disabled, so the box seems to lie flatter.
        return {{Theme::card, {-3, -3}, 6},
                {Theme::card, {-2, -2}, 2},
                {kShadowBlack, enabled ? QPointF(2, 2) : QPointF(1, 1), 2}};
    default:
        return {};
    }
}

// At the minimum height the vertical padding decides what is left for the content: regular has 56
// - 2 * 16 = 24 pixels, small 48 - 32 = 16, thin 24 - 8 = 16. Change these together with
// buttonHeight(). The image sizes have no padding, so the child can fill the box.
QMargins sizePadding(KadenzoButtonSize size, bool enabled)
{
    switch (size)
    {
    case KadenzoButtonSize::regular:
    case KadenzoButtonSize::small:
        return {48, 16, 48, 16};
    case KadenzoButtonSize::smallFixedWidth:
        // Enabled leaves 48 - 28 = 20 pixels for the title, disabled 48 - 32 = 16; the disabled
        // title is also set smaller.
        return enabled ? QMargins(16, 14, 16, 14) : QMargins(16, 16, 16, 16);
    case KadenzoButtonSize::thin:
        return {36, 4, 36, 4};
    case KadenzoButtonSize::verySmall:
        return {0, 8, 0, 8};
    case KadenzoButtonSize::verySmallWithPadding:
        return {24, 8, 24, 8};
    case KadenzoButtonSize::image:
    case KadenzoButtonSize::regularImage:
    case KadenzoButtonSize::smallImage:
    case KadenzoButtonSize::thinImage:
        return {};
    }
    return {};
}

const char* styleName(KadenzoButtonStyle style)
{
    // Indexed by the enum's value, so the order must be the declaration order of
    // KadenzoButtonStyle, not the order of the switch in specOf(). A style inserted in the middle
    // of the enum needs its name at the same place here.
    static const char* const names[] = {"primarySummary",
                                        "primary",
                                        "primaryBlack",
                                        "primaryGreen",
                                        "primaryFollow",
                                        "secondary",
                                        "tertiary",
                                        "secondaryFollow",
                                        "cancel",
                                        "cancelLight",
                                        "selected",
                                        "notSelected",
                                        "tutorial",
                                        "secondaryAssignment",
                                        "secondaryRect",
                                        "secondaryGreen",
                                        "primaryDestructive"};
    return names[int(style)];
}

const char* sizeName(KadenzoButtonSize size)
{
    // Same rule as for the style names: one entry for each KadenzoButtonSize, in declaration
    // order.
    static const char* const names[] = {
        "smallImage", "image", "regularImage", "verySmall",       "thin",
        "thinImage",  "small", "regular",      "smallFixedWidth", "verySmallWithPadding"};
    // There is no range check; a value outside the enum would read past the table.
    return names[int(size)];
}
} // namespace

QString toString(KadenzoButtonStyle style)
{
    return QStringLiteral("KadenzoButtonStyle.") + QLatin1String(styleName(style));
}

QString toString(KadenzoButtonSize size)
{
    return QStringLiteral("KadenzoButtonSize.") + QLatin1String(sizeName(size));
}

int buttonHeight(KadenzoButtonSize size)
{
    switch (size)
    {
    case KadenzoButtonSize::regular:
        return 56;
    case KadenzoButtonSize::small:
    case KadenzoButtonSize::smallFixedWidth:
    case KadenzoButtonSize::image:
        return 48;
    case KadenzoButtonSize::regularImage:
        return 40;
    case KadenzoButtonSize::verySmall:
    case KadenzoButtonSize::verySmallWithPadding:
    case KadenzoButtonSize::smallImage:
        return 32;
    case KadenzoButtonSize::thin:
    case KadenzoButtonSize::thinImage:
        return 24;
    }
    return 48;
}

// Each part of the look is settled by its own block, and the blocks differ in which flags they
// heed. Example: a disabled primary button of regular size with a bottom row gets the disabled
// background, radius 28, no padding and a title of 14 - 1 = 13 pixels.
KadenzoButtonLook resolveKadenzoButton(KadenzoButtonStyle style, KadenzoButtonSize size,
                                       const KadenzoButtonState& state)
{
    const StyleSpec spec = specOf(style);
    const bool assignment = style == KadenzoButtonStyle::secondaryAssignment;
    KadenzoButtonLook look;

    // Disabled is tested before loading, so it wins when both are set. The `image` size is exempt
    // and goes on to the tests below; the other image sizes are not.
    if (!state.isEnabled && size != KadenzoButtonSize::image)
    {
        look.background = assignment ? kLightGrey : Theme::disabled;
    }
    else if (state.isLoading &&
             (style == KadenzoButtonStyle::primary || style == KadenzoButtonStyle::primaryDestructive))
    {
        // Only these two styles grey out while loading; the rest keep their background and show
        // loading by the spinner and the title values.
        look.background = Theme::disabled;
    }
    else
    {
        look.background = spec.background;
    }

    look.minimumHeight = buttonHeight(size);
    // Half the height makes the ends full half circles, for example 56 / 2 = 28. A box laid out
    // taller than its minimum keeps this radius.
    look.cornerRadius = style == KadenzoButtonStyle::secondaryRect ? 4 : look.minimumHeight / 2.0;

    if (style == KadenzoButtonStyle::cancel || style == KadenzoButtonStyle::cancelLight)
    {
        look.border = kBorderGrey;
    }
    else if (style == KadenzoButtonStyle::secondaryFollow)
    {
        look.border = Theme::accentBlue;
    }

    if (!state.hideShadows)
    {
        // Disabled and loading buttons keep their shadows; only hideShadows drops them.
        look.shadows = shadowSet(spec.shadowSet, state.isEnabled);
    }
    look.innerShadow = style == KadenzoButtonStyle::selected;

    const bool follow =
        style == KadenzoButtonStyle::primaryFollow || style == KadenzoButtonStyle::secondaryFollow;
    // A bottom row takes precedence over the follow styles' padding. A follow button of size
    // thinImage falls through to sizePadding(), which gives it none.
    if (state.hasBottomRow)
    {
        look.padding = {};
    }
    else if (follow && size != KadenzoButtonSize::thinImage)
    {
        look.padding = {16, 4, 16, 4};
    }
    else
    {
        look.padding = sizePadding(size, state.isEnabled);
    }

    look.acceptsPresses = state.isEnabled && !state.isLoading;
    if (state.isLoading)
    {
        // 16 is what verySmallWithPadding leaves inside its box: 32 - 2 * 8.
        look.spinnerSize = size == KadenzoButtonSize::verySmallWithPadding ? 16 : 24;
    }

    // The same condition as acceptsPresses: a button that ignores presses also loses its style's
    // title font and colour.
    if (state.isEnabled && !state.isLoading)
    {
        look.titleColor = spec.titleColor;
        look.titleSize = spec.titleSize;
        look.titleWeight = spec.titleWeight;
    }
    else
    {
        look.titleColor = assignment ? kDisabledAssignmentText : kWhite;
        look.titleSize = 14;
        look.titleWeight = 500;
    }
    if (state.hasBottomRow)
    {
        // Must come after both branches above, as it lowers whichever size they chose: 15 becomes
        // 14, and 14 becomes 13.
        look.titleSize -= 1;
    }
    return look;
}

} // namespace kadenzo
