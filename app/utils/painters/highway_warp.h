#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QTransform>

#include <optional>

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

    // The rows of `image` that draw() reads to draw it through `warp`
    // under the painter's device transform `device` inside `clip` (and any
    // clip within that): true at each row read. Empty where draw() would
    // hand the image to the painter's own drawing, which may read any.
    static QList<bool> rowsRead(const QImage& image, const QRectF& source, const QTransform& warp,
                                const QTransform& device, const QRectF& clip);

    // Whether rows may go eight pixels at a time where the CPU has AVX2
    // (allowed by default; SSE2, four at a time, otherwise). For tests and
    // benchmarks; the pictures are the same.
    static void setAvx2Allowed(bool allowed);

private:
    // One view row's source: canvas rows `top` and `bottom` mixed by
    // `disty` (of 256), from canvas x `first` in steps of `step` per device
    // pixel.
    struct Row
    {
        double first = 0.0;
        double step = 0.0;
        int top = 0;
        int bottom = 0;
        quint32 disty = 0;
    };
    // The device box an image is drawn into and how its rows map back.
    struct Plan
    {
        QRectF source;
        QTransform full;
        QTransform inverse;
        QRect box;
        double toPixelX = 1.0;
        double toPixelY = 1.0;
        int lastColumn = 0;
        int lastRow = 0;
        // Box row `boxRow`'s source; none where it lies outside the source.
        std::optional<Row> row(int boxRow) const;
    };
    static std::optional<Plan> plan(QSize imageSize, const QRectF& source, const QTransform& warp,
                                    const QTransform& device, const QRectF& clip);
    // Whether draw() draws `image` row by row under `device`.
    static bool drawsRows(const QImage& image, const QTransform& device);

    // The painter's device when the warp may write into it directly: an
    // image on the raster engine, drawn opaquely with source-over.
    static QImage* directTarget(QPainter& painter);

    QImage m_pixels;
};

} // namespace kadenzo
