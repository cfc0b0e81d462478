#pragma once

#include <QTransform>

namespace kadenzo
{

// The perspective under which the note highway's canvas is shown: the
// canvas tilted away from the viewer about its target row, so that the
// target row (canvas y = 300) lies on the bottom edge of a box `boxHeight`
// high at scale 1 and the far end of the field shrinks toward the horizon.
// Pure functions.
namespace HighwayTransform
{

// The tilt beyond a half turn, in radians: 0.0025, or 0.002 on a screen
// narrower than half its height.
double tilt(double screenAspect);

// Canvas (x, y) of a canvas `canvasWidth` wide to box coordinates, as one
// projective transform. Undefined for canvas points behind the eye.
QTransform make(double canvasWidth, double screenAspect, double boxHeight = 1200.0);

// The homogeneous w of canvas y: the divisor of the projection.
double w(double canvasY, double screenAspect);

// Canvas points at or below this y lie behind the eye (w <= 0).
double behindEyeY(double screenAspect);

} // namespace HighwayTransform

} // namespace kadenzo
