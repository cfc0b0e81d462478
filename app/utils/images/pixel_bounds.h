#pragma once

#include <QImage>
#include <QRect>

namespace kadenzo
{

// The smallest rectangle holding every pixel of `image` (32-bit ARGB,
// premultiplied or not) that has any of `bits` set: 0xFF000000 for the
// pixels with some alpha, 0xFFFFFFFF for every pixel that is not fully
// transparent black. Empty when there is none. A pure function: any thread.
QRect pixelBounds(const QImage& image, QRgb bits);

// The smallest rectangle holding every pixel where `a` and `b` (32-bit, of
// one size) differ; empty when they are equal. Any thread.
QRect differenceBounds(const QImage& a, const QImage& b);
// The same, looking only at the pixels of `within` (empty: none).
QRect differenceBounds(const QImage& a, const QImage& b, const QRect& within);

} // namespace kadenzo
