#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

namespace kadenzo
{

// The app's palette and named text styles. Widgets take their colours and
// fonts from here, never literals. UI thread.
namespace Theme
{
// The palette.
inline const QColor accentBlue{0x00, 0x7F, 0xD5};
inline const QColor text{0x69, 0x69, 0x69};
inline const QColor darkText{0x46, 0x46, 0x46};
inline const QColor pageBackground{0xEF, 0xEF, 0xEF};
inline const QColor card{0xF8, 0xF8, 0xF8};
inline const QColor disabled{0xAC, 0xAC, 0xAC};
inline const QColor divider{0xC9, 0xC9, 0xC9};
inline const QColor tabBarBorder{0xDB, 0xDB, 0xDB};
inline const QColor error{0xD5, 0x00, 0x00};
inline const QColor success{0x2F, 0x84, 0x00};
inline const QColor tutorial{0xFF, 0x7F, 0x00};
inline const QColor red{0xFF, 0x16, 0x44};
// Primary of the generated colour scheme (its seed), and the app's primary.
inline const QColor schemePrimary = accentBlue;
inline const QColor primary = text;

enum class TextStyle
{
    displayLarge,
    displayMedium,
    displaySmall,
    headlineLarge,
    headlineMedium,
    headlineSmall,
    titleLarge,
    titleMedium,
    titleSmall,
    bodyLarge,
    bodyMedium,
    bodySmall,
    labelLarge,
    labelMedium,
    labelSmall,
};

struct TextStyleSpec
{
    int pixelSize;
    int weight;                          // 100 to 900
    std::optional<double> letterSpacing; // logical pixels
    std::optional<double> lineHeight;    // a multiple of the size
};

TextStyleSpec spec(TextStyle style);
// The style's font, `weightSteps` steps of 100 heavier (negative: lighter).
QFont font(TextStyle style, int weightSteps = 0);

// The family the fonts use: the installed context's (see
// AppContext::fontFamily), else the system's.
QString fontFamily();
} // namespace Theme

} // namespace kadenzo
