#pragma once

#include <QImage>
#include <QRectF>
#include <QTransform>

class QPainter;

namespace kadenzo
{

// Shows the highway's canvas image through its perspective transform. That
// transform maps every canvas row onto one row of the view, so each view
// row is a horizontal stretch of one interpolated canvas row: drawn here row
// by row into a device-pixel image and copied in one unscaled blit, instead
// of Qt's per-pixel projective sampling. Falls back to the painter's own
// smooth transformed drawing when the painter rotates or shears. Keeps its
// device-pixel image between frames. UI thread.
class HighwayWarp
{
public:
    // Draws `image`, covering `source` in canvas coordinates, through
    // `warp` (canvas to the painter's coordinates), bilinear, limited to
    // `clip` in the painter's coordinates.
    void draw(QPainter& painter, const QImage& image, const QRectF& source, const QTransform& warp,
              const QRectF& clip);

private:
    QImage m_pixels;
};

} // namespace kadenzo
