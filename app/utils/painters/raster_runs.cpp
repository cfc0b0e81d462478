#include "utils/painters/raster_runs.h"

#include <QPaintEngine>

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

namespace
{

// Premultiplied `source` over `target`, as the raster engine blends it:
// source + target * (255 - source alpha) / 255, rounded per channel.
inline quint32 blendOver(quint32 source, quint32 target)
{
    const quint32 a = 255 - (source >> 24);
    quint32 t = (target & 0x00FF00FFu) * a;
    t = ((t + ((t >> 8) & 0x00FF00FFu) + 0x00800080u) >> 8) & 0x00FF00FFu;
    quint32 v = ((target >> 8) & 0x00FF00FFu) * a;
    v = (v + ((v >> 8) & 0x00FF00FFu) + 0x00800080u) & 0xFF00FF00u;
    return source + (v | t);
}

// The painter's image when blendImage() may write into it directly.
QImage* directTarget(QPainter& painter)
{
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice() ||
        engine->paintDevice()->devType() != QInternal::Image || painter.opacity() < 1.0 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.hasClipping() ||
        !engine->systemClip().isEmpty() || painter.deviceTransform().type() != QTransform::TxNone)
    {
        return nullptr;
    }
    auto* target = static_cast<QImage*>(engine->paintDevice());
    return target->format() == QImage::Format_ARGB32_Premultiplied ? target : nullptr;
}

} // namespace

void blendImage(QPainter& painter, QPoint at, const QImage& image)
{
    QImage* target = image.format() == QImage::Format_ARGB32_Premultiplied ? directTarget(painter) : nullptr;
    if (!target)
    {
        drawImage(painter, QPointF(at), image);
        return;
    }
    const QRect drawn = QRect(at, image.size()).intersected(target->rect());
    if (drawn.isEmpty())
    {
        return;
    }
    // Not bits(): the painter's image must not detach while it paints.
    auto* bits = reinterpret_cast<quint32*>(const_cast<uchar*>(target->constBits()));
    const qsizetype stride = target->bytesPerLine() / 4;
    const auto* source = reinterpret_cast<const quint32*>(image.constBits());
    const qsizetype sourceStride = image.bytesPerLine() / 4;
    for (int y = drawn.top(); y <= drawn.bottom(); ++y)
    {
        quint32* out = bits + y * stride;
        const quint32* in = source + (y - at.y()) * sourceStride - at.x();
        for (int x = drawn.left(); x <= drawn.right(); ++x)
        {
            const quint32 pixel = in[x];
            if (pixel >= 0xFF000000u)
            {
                out[x] = pixel;
            }
            else if (pixel != 0)
            {
                out[x] = blendOver(pixel, out[x]);
            }
        }
    }
}

} // namespace kadenzo::RasterRuns
