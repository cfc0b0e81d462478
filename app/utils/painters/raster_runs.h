#pragma once

#include <QBrush>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QRectF>

namespace kadenzo
{

// Large fills and copies drawn in runs of rows.
//
// Qt's raster engine hands any fill or copy of more than about 96 rows to
// its GUI thread pool and waits until the pool has drawn it. For the tall,
// narrow strips the highway draws each frame (beat bands' edges, lane lines,
// the field shadow's sides) that hand-off costs more than the drawing, and
// on one busy core every hand-off waits for a context switch. These draw the
// same pixels as one call would, in runs short enough to stay on the
// calling thread. The runs are split on whole device rows, so antialiased
// edges come out as they would unsplit.
//
// Called on the thread that owns the painter.
namespace RasterRuns
{

// Rows in one run, under the raster engine's hand-off threshold of about 96
// spans: an antialiased fill gives up to three spans a row (two edge
// pixels and the middle), a copy one.
constexpr int kFillRows = 30;
constexpr int kImageRows = 90;

// `painter.fillRect(rect, brush)`, split when it spans more than `kFillRows`
// device rows and the painter's transform is a scale and translation.
void fillRect(QPainter& painter, const QRectF& rect, const QBrush& brush);

// `painter.drawImage(at, image, source)` at a whole-pixel place under a
// translation-only transform, split into runs of the source's rows.
void drawImage(QPainter& painter, QPointF at, const QImage& image, const QRectF& source);
void drawImage(QPainter& painter, QPointF at, const QImage& image);

// `painter.drawImage(at, image)` of a premultiplied image at a whole device
// pixel: blended straight into the painter's image, as the raster engine
// blends it, when the painter draws untransformed, unclipped and opaquely
// with source-over into an ARGB32 premultiplied image; else drawImage()
// above. No call per run of rows for a tall, narrow image. Blended straight
// in, only the target's rows marked true in `rows` are drawn (all when it
// is null or shorter).
void blendImage(QPainter& painter, QPoint at, const QImage& image, const QList<bool>* rows = nullptr);

} // namespace RasterRuns

} // namespace kadenzo
