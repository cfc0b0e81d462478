#include "utils/painters/highway_warp.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace kadenzo
{
namespace
{

// (x * a + y * b) / 256 per channel of two premultiplied pixels, a + b = 256.
inline quint32 mixPixels(quint32 x, quint32 a, quint32 y, quint32 b)
{
    quint32 t = (x & 0x00FF00FFu) * a + (y & 0x00FF00FFu) * b;
    t = (t >> 8) & 0x00FF00FFu;
    quint32 u = ((x >> 8) & 0x00FF00FFu) * a + ((y >> 8) & 0x00FF00FFu) * b;
    u &= 0xFF00FF00u;
    return u | t;
}

// One view row: the canvas rows `top` and `bottom` mixed by `disty` (of
// 256), sampled from 16.16 position `u` in steps of `du` over [begin, end);
// transparent elsewhere in the row of `width` pixels.
void warpRow(quint32* out, int width, int begin, int end, const quint32* top, const quint32* bottom,
             int lastColumn, quint32 disty, qint64 u, qint64 du)
{
    std::fill(out, out + begin, 0u);
    const quint32 idisty = 256 - disty;
    for (int x = begin; x < end; ++x, u += du)
    {
        const qint64 whole = u >> 16;
        const quint32 distx = quint32((u >> 8) & 0xFF);
        int x1 = int(whole);
        int x2 = x1 + 1;
        if (whole < 0)
        {
            x1 = x2 = 0;
        }
        else if (whole >= lastColumn)
        {
            x1 = x2 = lastColumn;
        }
        const quint32 idistx = 256 - distx;
        const quint32 upper = mixPixels(top[x1], idistx, top[x2], distx);
        const quint32 lower = mixPixels(bottom[x1], idistx, bottom[x2], distx);
        out[x] = mixPixels(upper, idisty, lower, disty);
    }
    std::fill(out + std::max(begin, end), out + width, 0u);
}

} // namespace

void HighwayWarp::draw(QPainter& painter, const QImage& image, const QRectF& source, const QTransform& warp,
                       const QRectF& clip)
{
    const QTransform device = painter.deviceTransform();
    if (image.isNull() || source.isEmpty() || image.format() != QImage::Format_ARGB32_Premultiplied ||
        device.type() > QTransform::TxScale || device.m11() <= 0.0 || device.m22() <= 0.0)
    {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setTransform(warp * painter.transform());
        painter.drawImage(source, image);
        painter.restore();
        return;
    }
    // Canvas to device pixels and back. The source lies in front of the
    // eye, so its corners bound its image.
    const QTransform full = warp * device;
    bool invertible = false;
    const QTransform inverse = full.inverted(&invertible);
    if (!invertible)
    {
        return;
    }
    const QRect box = full.map(QPolygonF(source)).boundingRect().intersected(device.mapRect(clip)).toAlignedRect();
    if (box.isEmpty())
    {
        return;
    }
    if (m_pixels.size() != box.size())
    {
        m_pixels = QImage(box.size(), QImage::Format_ARGB32_Premultiplied);
    }
    // Canvas coordinates to image pixels, less half a pixel: the sample
    // positions of the bilinear filter.
    const double toPixelX = image.width() / source.width();
    const double toPixelY = image.height() / source.height();
    const int lastColumn = image.width() - 1;
    const int lastRow = image.height() - 1;
    const auto* pixels = reinterpret_cast<const quint32*>(image.constBits());
    const qsizetype stride = image.bytesPerLine() / 4;
    for (int row = 0; row < box.height(); ++row)
    {
        auto* out = reinterpret_cast<quint32*>(m_pixels.scanLine(row));
        const double centreY = box.top() + row + 0.5;
        const QPointF first = inverse.map(QPointF(box.left() + 0.5, centreY));
        const QPointF next = inverse.map(QPointF(box.left() + 1.5, centreY));
        const double step = next.x() - first.x();
        if (!(first.y() >= source.top() && first.y() < source.bottom()) || !(step > 0.0))
        {
            std::fill(out, out + box.width(), 0u);
            continue;
        }
        // The columns whose centres fall inside the source.
        const int begin =
            std::clamp(int(std::ceil((source.left() - first.x()) / step)), 0, box.width());
        const int end =
            std::clamp(int(std::ceil((source.right() - first.x()) / step)), begin, box.width());
        const double v = (first.y() - source.top()) * toPixelY - 0.5;
        const double vFloor = std::floor(v);
        int y1 = int(vFloor);
        int y2 = y1 + 1;
        if (y1 < 0)
        {
            y1 = y2 = 0;
        }
        else if (y1 >= lastRow)
        {
            y1 = y2 = lastRow;
        }
        const auto disty = quint32(int((v - vFloor) * 256.0) & 0xFF);
        const double u = (first.x() - source.left()) * toPixelX - 0.5 + begin * step * toPixelX;
        warpRow(out, box.width(), begin, end, pixels + y1 * stride, pixels + y2 * stride, lastColumn, disty,
                qint64(std::llround(u * 65536.0)), qint64(std::llround(step * toPixelX * 65536.0)));
    }
    // One unscaled blit: the painter's own transform undone back to device
    // pixels, so what remains is a whole-pixel move.
    painter.save();
    painter.setTransform(QTransform::fromTranslate(box.left(), box.top()) * device.inverted() *
                         painter.transform());
    painter.drawImage(QPointF(0.0, 0.0), m_pixels);
    painter.restore();
}

} // namespace kadenzo
