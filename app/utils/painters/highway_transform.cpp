#include "utils/painters/highway_transform.h"

#include <cmath>

namespace kadenzo::HighwayTransform
{
namespace
{
constexpr double kTargetRow = 300.0;
} // namespace

double tilt(double screenAspect)
{
    // The rotation is (pi - 1) + a with a = 1.0025 (1.002 when narrow).
    return screenAspect >= 0.5 ? 0.0025 : 0.002;
}

double w(double canvasY, double screenAspect)
{
    return 1.0 + std::sin(tilt(screenAspect)) * (canvasY - kTargetRow);
}

double behindEyeY(double screenAspect)
{
    return kTargetRow - 1.0 / std::sin(tilt(screenAspect));
}

QTransform make(double canvasWidth, double screenAspect, double boxHeight)
{
    // screen x = Wc/2 + (x - Wc/2) / w, screen y = H - cos e (y - 300) / w,
    // w = 1 + sin e (y - 300), written as one 3 x 3 projective matrix.
    const double e = tilt(screenAspect);
    const double s = std::sin(e);
    const double c = std::cos(e);
    const double half = canvasWidth / 2.0;
    const double m23 = s;
    const double m33 = 1.0 - kTargetRow * s;
    const double m21 = half * s;
    const double dx = -half * kTargetRow * s;
    const double m22 = boxHeight * s - c;
    const double dy = boxHeight * m33 + kTargetRow * c;
    return QTransform(1.0, 0.0, 0.0, m21, m22, m23, dx, dy, m33);
}

} // namespace kadenzo::HighwayTransform
