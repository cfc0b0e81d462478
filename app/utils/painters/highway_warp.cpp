#include "utils/painters/highway_warp.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// One pixel: canvas rows `top` and `bottom` at 16.16 position `u`.
inline quint32 samplePixel(const quint32* top, const quint32* bottom, int lastColumn, quint32 disty, qint64 u)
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
    return mixPixels(upper, 256 - disty, lower, disty);
}

#if defined(__SSE2__)
// Two pixels of `a` and `b` (as 16-bit channels) mixed as a * (256 - w) +
// b * w, w per channel, shifted back to 8 bits.
inline __m128i mixChannels(__m128i a, __m128i b, __m128i weight, __m128i inverse)
{
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, inverse), _mm_mullo_epi16(b, weight)), 8);
}
#endif

// One view row: the canvas rows `top` and `bottom` mixed by `disty` (of
// 256), sampled from 16.16 position `u` in steps of `du` over [begin, end);
// transparent elsewhere in the row of `width` pixels. Columns whose both
// neighbours lie inside the row go four at a time (SSE2), as the scalar
// mix does it: across first, then down.
void warpRow(quint32* out, int width, int begin, int end, const quint32* top, const quint32* bottom,
             int lastColumn, quint32 disty, qint64 u, qint64 du)
{
    std::fill(out, out + begin, 0u);
    int x = begin;
    // Leading columns left of the canvas' first pixel centre.
    for (; x < end && u < 0; ++x, u += du)
    {
        out[x] = samplePixel(top, bottom, lastColumn, disty, u);
    }
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i v256 = _mm_set1_epi16(256);
    const __m128i vDisty = _mm_set1_epi16(short(disty));
    const __m128i vIdisty = _mm_set1_epi16(short(256 - disty));
    const qint64 limit = qint64(lastColumn) << 16;
    for (; x + 3 < end && u + 3 * du < limit; x += 4, u += 4 * du)
    {
        const int i0 = int(u >> 16);
        const int i1 = int((u + du) >> 16);
        const int i2 = int((u + 2 * du) >> 16);
        const int i3 = int((u + 3 * du) >> 16);
        const __m128i tl = _mm_setr_epi32(int(top[i0]), int(top[i1]), int(top[i2]), int(top[i3]));
        const __m128i tr =
            _mm_setr_epi32(int(top[i0 + 1]), int(top[i1 + 1]), int(top[i2 + 1]), int(top[i3 + 1]));
        const __m128i bl = _mm_setr_epi32(int(bottom[i0]), int(bottom[i1]), int(bottom[i2]), int(bottom[i3]));
        const __m128i br = _mm_setr_epi32(int(bottom[i0 + 1]), int(bottom[i1 + 1]), int(bottom[i2 + 1]),
                                          int(bottom[i3 + 1]));
        // distx per pixel, spread over its four channels.
        const short d0 = short((u >> 8) & 0xFF);
        const short d1 = short(((u + du) >> 8) & 0xFF);
        const short d2 = short(((u + 2 * du) >> 8) & 0xFF);
        const short d3 = short(((u + 3 * du) >> 8) & 0xFF);
        const __m128i distLow = _mm_setr_epi16(d0, d0, d0, d0, d1, d1, d1, d1);
        const __m128i distHigh = _mm_setr_epi16(d2, d2, d2, d2, d3, d3, d3, d3);
        const __m128i idistLow = _mm_sub_epi16(v256, distLow);
        const __m128i idistHigh = _mm_sub_epi16(v256, distHigh);
        const __m128i upperLow =
            mixChannels(_mm_unpacklo_epi8(tl, zero), _mm_unpacklo_epi8(tr, zero), distLow, idistLow);
        const __m128i upperHigh =
            mixChannels(_mm_unpackhi_epi8(tl, zero), _mm_unpackhi_epi8(tr, zero), distHigh, idistHigh);
        const __m128i lowerLow =
            mixChannels(_mm_unpacklo_epi8(bl, zero), _mm_unpacklo_epi8(br, zero), distLow, idistLow);
        const __m128i lowerHigh =
            mixChannels(_mm_unpackhi_epi8(bl, zero), _mm_unpackhi_epi8(br, zero), distHigh, idistHigh);
        const __m128i low = mixChannels(upperLow, lowerLow, vDisty, vIdisty);
        const __m128i high = mixChannels(upperHigh, lowerHigh, vDisty, vIdisty);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(low, high));
    }
#endif
    for (; x < end; ++x, u += du)
    {
        out[x] = samplePixel(top, bottom, lastColumn, disty, u);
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
    const QRect box =
        full.map(QPolygonF(source)).boundingRect().intersected(device.mapRect(clip)).toAlignedRect();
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
        const int begin = std::clamp(int(std::ceil((source.left() - first.x()) / step)), 0, box.width());
        const int end = std::clamp(int(std::ceil((source.right() - first.x()) / step)), begin, box.width());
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
