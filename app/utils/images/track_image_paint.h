#pragma once

#include <QColor>
#include <QLinearGradient>
#include <QList>
#include <QPainterPath>
#include <QRectF>

#include <array>

namespace kadenzo::track_image
{

// The two greys of the song and sample tracks, top to bottom.
inline constexpr std::array<QRgb, 5> darkGradientColors{0xFFADADAD, 0xFFC3C3C3, 0xFFD0D0D0, 0xFFD5D5D5,
                                                        0xFFD5D5D5};
inline constexpr std::array<QRgb, 5> lightGradientColors{0xFFD6D6D6, 0xFFEAEAEA, 0xFFF6F6F6, 0xFFF9F9F9,
                                                         0xFFF8F8F8};

// A vertical gradient over `rect`: colour i at stop i / 4.
QLinearGradient quarterGradient(const QRectF& rect, const std::array<QRgb, 5>& colors);
// The same over one colour at five opacities.
QLinearGradient quarterGradient(const QRectF& rect, const QColor& color,
                                const std::array<double, 5>& opacities);

enum Corner
{
    topLeft = 1,
    topRight = 2,
    bottomRight = 4,
    bottomLeft = 8,
    leftCorners = topLeft | bottomLeft,
    rightCorners = topRight | bottomRight,
    allCorners = leftCorners | rightCorners,
};

// `rect` with the given corners rounded by `radius`; radii that do not fit
// the rectangle shrink together, as far as they must.
QPainterPath roundedRect(const QRectF& rect, double radius, int corners);

} // namespace kadenzo::track_image
