#pragma once

#include <QImage>

namespace kadenzo
{

// `image` blurred with a Gaussian of standard deviation `sigma` (logical
// pixels times the image's pixel ratio) in both directions, as premultiplied
// ARGB. A sigma of 0 or less returns the image unchanged. Shared by every
// shadow of the app.
QImage gaussianBlur(const QImage& image, double sigma);

// What gaussianBlur gives for a transparent image of `size` with the pixels
// of `rect` set to `premultiplied`, worked out from one row and one column
// profile: milliseconds where the full blur of a large box takes seconds.
QImage gaussianBlurredRect(QSize size, const QRect& rect, QRgb premultiplied, double sigma);

} // namespace kadenzo
