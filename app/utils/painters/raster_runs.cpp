#include "utils/painters/raster_runs.h"

#include <algorithm>
#include <cmath>

namespace kadenzo::RasterRuns
{

void fillRect(QPainter& painter, const QRectF& rect, const QBrush& brush)
{
    const QTransform transform = painter.transform();
    if (transform.type() > QTransform::TxScale)
    {
        painter.fillRect(rect, brush);
        return;
    }
    const QRectF device = transform.mapRect(rect);
    if (!(device.height() > kFillRows))
    {
        painter.fillRect(rect, brush);
        return;
    }
    // The brush keeps its place on the page with the transform taken off.
    QBrush deviceBrush = brush;
    if (brush.style() != Qt::SolidPattern && brush.style() != Qt::NoBrush)
    {
        deviceBrush.setTransform(brush.transform() * transform);
    }
    painter.save();
    painter.resetTransform();
    double top = device.top();
    double next = std::floor(top) + kFillRows;
    while (top < device.bottom())
    {
        const double bottom = std::min(next, device.bottom());
        painter.fillRect(QRectF(device.left(), top, device.width(), bottom - top), deviceBrush);
        top = bottom;
        next += kFillRows;
    }
    painter.restore();
}

void drawImage(QPainter& painter, QPointF at, const QImage& image, const QRectF& source)
{
    if (painter.transform().type() > QTransform::TxTranslate || source.height() <= kImageRows)
    {
        painter.drawImage(at, image, source);
        return;
    }
    for (double row = 0.0; row < source.height(); row += kImageRows)
    {
        const double rows = std::min<double>(kImageRows, source.height() - row);
        painter.drawImage(QPointF(at.x(), at.y() + row), image,
                          QRectF(source.left(), source.top() + row, source.width(), rows));
    }
}

void drawImage(QPainter& painter, QPointF at, const QImage& image)
{
    drawImage(painter, at, image, QRectF(image.rect()));
}

} // namespace kadenzo::RasterRuns
