#pragma once

#include <QSizeF>

namespace kadenzo
{

// The canvas the root lays out on and the ratio it is drawn at (1 / ratio).
struct CanvasScale
{
    QSizeF canvas;
    double ratio = 1;
};

// A window taller than 760 logical pixels is used as it is. A shorter one is
// laid out on its physical pixels, enlarged in steps of 0.1 until the canvas
// is at least 760 tall. An empty window (a side of 0 or less) stays unscaled.
CanvasScale computeCanvasScale(const QSizeF& window, double devicePixelRatio);

} // namespace kadenzo
