#pragma once

#include "widgets/canvas/box_shadow.h"

#include <QColor>
#include <QMargins>
#include <QString>

#include <optional>
#include <vector>

namespace kadenzo
{

// The colour schemes of KadenzoButton, in declaration order.
enum class KadenzoButtonStyle
{
    primarySummary,
    primary,
    primaryBlack,
    primaryGreen,
    primaryFollow,
    secondary,
    tertiary,
    secondaryFollow,
    cancel,
    cancelLight,
    selected,
    notSelected,
    tutorial,
    secondaryAssignment,
    secondaryRect,
    secondaryGreen,
    // An action that cannot be undone (deleting the account): the primary
    // button in the error red.
    primaryDestructive,
};

// Heights and inner paddings of KadenzoButton, in declaration order.
enum class KadenzoButtonSize
{
    smallImage,
    image,
    regularImage,
    verySmall,
    thin,
    thinImage,
    small,
    regular,
    smallFixedWidth,
    verySmallWithPadding,
};

// "KadenzoButtonStyle.primary", "KadenzoButtonSize.regular", ...
QString toString(KadenzoButtonStyle style);
QString toString(KadenzoButtonSize size);

// The height of a size: the minimum size of the pressable area.
int buttonHeight(KadenzoButtonSize size);

// What a button looks like for its fields; worked out without a display.
struct KadenzoButtonLook
{
    QColor background;
    double cornerRadius = 0;
    std::optional<QColor> border; // a 1-pixel line inside the box
    std::vector<BoxShadow> shadows;
    bool innerShadow = false; // the `selected` style's inner shadow
    QMargins padding;         // left/right horizontal, top/bottom vertical
    int minimumHeight = 0;
    // The title's text: colour, pixel size and weight (one point smaller
    // above a bottom row).
    QColor titleColor;
    int titleSize = 15;
    int titleWeight = 500;
    bool acceptsPresses = true;
    // The spinner's size while loading; none when not loading.
    std::optional<int> spinnerSize;
};

struct KadenzoButtonState
{
    bool isEnabled = true;
    bool isLoading = false;
    bool hideShadows = false;
    bool hasBottomRow = false;
};

KadenzoButtonLook resolveKadenzoButton(KadenzoButtonStyle style, KadenzoButtonSize size,
                                       const KadenzoButtonState& state = {});

// The inner shadow of the `selected` style: sigma 6, black at alpha 40,
// offset (0, 3).
constexpr double kSelectedInnerShadowBlur = 6;
constexpr int kSelectedInnerShadowAlpha = 40;
constexpr double kSelectedInnerShadowOffsetY = 3;

} // namespace kadenzo
