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
// by row, instead of Qt's per-pixel projective sampling, blended straight
// into the painter's image (inside its clip) when it paints an ARGB32
// premultiplied or RGB32 image at full opacity with source-over, else into
// a device-pixel image kept between frames and copied in one unscaled blit.
// Falls back to the painter's own smooth transformed drawing when the
// painter rotates or shears. UI thread.
class HighwayWarp
{
public:
    // Draws `image`, covering `source` in canvas coordinates, through
    // `warp` (canvas to the painter's coordinates), bilinear, limited to
    // `clip` in the painter's coordinates.
    void draw(QPainter& painter, const QImage& image, const QRectF& source, const QTransform& warp,
              const QRectF& clip);

    // Whether rows may go eight pixels at a time where the CPU has AVX2
    // (allowed by default; SSE2, four at a time, otherwise). For tests and
    // benchmarks; the pictures are the same.
    static void setAvx2Allowed(bool allowed);

private:
    // The painter's device when the warp may write into it directly: an
    // image on the raster engine, drawn opaquely with source-over.
    static QImage* directTarget(QPainter& painter);

    QImage m_pixels;
};

} // namespace kadenzo
