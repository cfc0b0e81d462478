#pragma once

#include <QImage>

namespace kadenzo
{

// `image` blurred with a Gaussian of standard deviation `sigma` (logical
// pixels times the image's pixel ratio) in both directions, as premultiplied
// ARGB. A sigma of 0 or less returns the image unchanged. Shared by every
// shadow of the app.
QImage gaussianBlur(const QImage& image, double sigma);

} // namespace kadenzo
