#pragma once

// Whether a widget and its shadow are drawn inside the scaled canvas as the
// same picture scaled: where, as large, and with the same darkness profile
// (in canvas units) as on an unscaled canvas of the same size. For screen
// tests (QtWidgets, offscreen).

#include "support/canvas_fade_probe.h"
#include "widgets/canvas/scaled_canvas.h"

#include <QImage>
#include <QRectF>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace kadenzo::test
{

// A drawn canvas and how many of its device pixels make one canvas unit.
struct CanvasPicture
{
    QImage image;
    double scale = 1;
};

inline CanvasPicture drawCanvasPicture(ScaledCanvas& canvas, double pixelRatio)
{
    return {drawCanvas(canvas, pixelRatio), pixelRatio / canvas.scale().ratio};
}

// The colour at canvas point `point` (0..255 per channel), bilinear between
// the centres of the device pixels around it.
inline std::array<double, 3> colorAt(const CanvasPicture& picture, QPointF point)
{
    const double x = std::clamp(point.x() * picture.scale - 0.5, 0.0, picture.image.width() - 1.0);
    const double y = std::clamp(point.y() * picture.scale - 0.5, 0.0, picture.image.height() - 1.0);
    const int x0 = int(x);
    const int y0 = int(y);
    const int x1 = std::min(x0 + 1, picture.image.width() - 1);
    const int y1 = std::min(y0 + 1, picture.image.height() - 1);
    const double fx = x - x0;
    const double fy = y - y0;
    std::array<double, 3> color{};
    int channel = 0;
    for (int shift : {16, 8, 0})
    {
        auto at = [&](int px, int py) { return double((picture.image.pixel(px, py) >> shift) & 0xff); };
        color[std::size_t(channel++)] = (at(x0, y0) * (1 - fx) + at(x1, y0) * fx) * (1 - fy) +
                                        (at(x0, y1) * (1 - fx) + at(x1, y1) * fx) * fy;
    }
    return color;
}

// How far `with` differs from `without` at a canvas point: the largest
// difference of a colour channel.
inline double differenceAt(const CanvasPicture& with, const CanvasPicture& without, QPointF point)
{
    const auto a = colorAt(with, point);
    const auto b = colorAt(without, point);
    double difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        difference = std::max(difference, std::abs(a[i] - b[i]));
    }
    return difference;
}

// The canvas rectangle around the device pixels of `area` (canvas units)
// where `with` differs from `without` by more than `threshold`: where the
// widget's body is drawn. Empty when none differs.
inline QRectF changedArea(const CanvasPicture& with, const CanvasPicture& without, const QRectF& area,
                          int threshold)
{
    const QRect pixels =
        QRectF(area.topLeft() * with.scale, area.size() * with.scale).toAlignedRect() & with.image.rect();
    QRect found;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
    {
        for (int x = pixels.left(); x <= pixels.right(); ++x)
        {
            const QRgb a = with.image.pixel(x, y);
            const QRgb b = without.image.pixel(x, y);
            const int difference = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                             std::abs(qBlue(a) - qBlue(b))});
            if (difference > threshold)
            {
                found |= QRect(x, y, 1, 1);
            }
        }
    }
    if (found.isEmpty())
    {
        return {};
    }
    return {QPointF(found.topLeft()) / with.scale, QSizeF(found.size()) / with.scale};
}

// The shadow's darkness (differenceAt) at `steps` evenly spaced canvas
// points from `from` to `to`, both included.
inline std::vector<double> shadowProfile(const CanvasPicture& with, const CanvasPicture& without,
                                         QPointF from, QPointF to, int steps)
{
    std::vector<double> profile;
    for (int i = 0; i < steps; ++i)
    {
        profile.push_back(differenceAt(with, without, from + (to - from) * (double(i) / (steps - 1))));
    }
    return profile;
}

// Whether `profile` follows `reference` within `tolerance` levels, and the
// reference shows a shadow at all.
inline testing::AssertionResult sameProfile(const std::vector<double>& profile,
                                            const std::vector<double>& reference, double tolerance)
{
    const double strongest = *std::max_element(reference.begin(), reference.end());
    testing::Message values;
    bool same = strongest >= 8 && profile.size() == reference.size();
    for (std::size_t i = 0; i < std::min(profile.size(), reference.size()); ++i)
    {
        values << " " << std::lround(profile[i]) << "/" << std::lround(reference[i]);
        same = same && std::abs(profile[i] - reference[i]) <= tolerance;
    }
    if (!same)
    {
        return testing::AssertionFailure() << "darkness drawn/at scale 1 along the line:" << values;
    }
    return testing::AssertionSuccess();
}

} // namespace kadenzo::test
