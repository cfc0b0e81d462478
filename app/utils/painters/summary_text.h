#pragma once

#include "utils/styles/theme.h"

#include <QFont>
#include <QFontMetricsF>
#include <QString>

namespace kadenzo
{

// The text styles the result graphs share. UI thread (fonts).
namespace SummaryText
{

// The axis labels: the small body style two sizes smaller, one weight lighter.
inline QFont axisFont()
{
    QFont font = Theme::font(Theme::TextStyle::bodySmall, -1);
    font.setPixelSize(Theme::spec(Theme::TextStyle::bodySmall).pixelSize - 2);
    return font;
}

// The height of "0" in `font`, the unit the graphs place their axes by.
inline double zeroHeight(const QFont& font)
{
    return QFontMetricsF(font).height();
}

} // namespace SummaryText
} // namespace kadenzo
