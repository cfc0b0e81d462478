/*
 * Turns a named text style into a font in two steps: a table gives size, weight and spacing, and
 * the font is built from that row with the context's family. Line height stays in the table
 * because QFont cannot hold one, so code that lays out lines has to read it from the spec.
 */
#include "utils/styles/theme.h"

#include "utils/context/app_context.h"

#include <algorithm>

namespace kadenzo::Theme
{

TextStyleSpec spec(TextStyle style)
{
    switch (style)
    {
    case TextStyle::displayLarge:
        return {38, 600, {}, {}};
    case TextStyle::displayMedium:
        return {28, 700, {}, {}};
    case TextStyle::displaySmall:
        return {24, 700, {}, {}};
    case TextStyle::headlineLarge:
        return {32, 400, {}, {}};
    case TextStyle::headlineMedium:
        return {21, 600, {}, {}};
    case TextStyle::headlineSmall:
        return {18, 600, {}, {}};
    case TextStyle::titleLarge:
        return {18, 600, 0.2, 1.5};
    case TextStyle::titleMedium:
        return {16, 600, 0.2, 1.5};
    case TextStyle::titleSmall:
        return {14, 600, 0.2, 1.5};
    case TextStyle::bodyLarge:
        return {15, 400, 0.2, 1.5};
    case TextStyle::bodyMedium:
        return {13, 400, 0.2, 1.5};
    case TextStyle::bodySmall:
        return {11, 600, {}, {}};
    case TextStyle::labelLarge:
        return {11, 600, 0.2, 1.38};
    case TextStyle::labelMedium:
        return {9, 400, 0.2, {}};
    case TextStyle::labelSmall:
        return {11, 500, {}, {}};
    }
    // Only for a value outside the enum; the switch has no default, so compilers can warn about a
    // style without a row.
    return {14, 400, {}, {}};
}

QFont font(TextStyle style, int weightSteps)
{
    const TextStyleSpec s = spec(style);
    QFont result(fontFamily());
    result.setPixelSize(s.pixelSize);
    // bodySmall with -1 gives 600 - 100 = 500. The clamp keeps large steps within 100 to 900.
    result.setWeight(QFont::Weight(std::clamp(s.weight + 100 * weightSteps, 100, 900)));
    if (s.letterSpacing)
    {
        result.setLetterSpacing(QFont::AbsoluteSpacing, *s.letterSpacing);
    }
    return result;
}

QString fontFamily()
{
    // May be null, so fonts can be built before a context is installed.
    const AppContext* context = installedAppContext();
    return context ? context->fontFamily : QString();
}

} // namespace kadenzo::Theme
