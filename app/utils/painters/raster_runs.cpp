/*
 * Splits tall fills and image copies into short runs of device rows, or blends an image straight
 * into the painter's own pixels. fillRect() and drawImage() fall back to one plain painter call
 * when the transform or the size rules a split out. blendImage() first asks directTarget() for a
 * writable image and hands over to drawImage() without one. With one, it goes row by row, four
 * pixels at a time where SSE2 exists and singly for the rest, both by the same rounding, so where
 * a group of four ends does not show.
 */
#include "utils/painters/raster_runs.h"

#include <QPaintEngine>

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kadenzo::RasterRuns
{

void fillRect(QPainter& painter, const QRectF& rect, const QBrush& brush)
{
    const QTransform transform = painter.transform();
    // Past a scale, the rectangle may no longer map to an upright one, so there are no whole
    // device rows to cut along.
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
    // Only the outer edges may be fractional; the cuts between runs fall on whole rows, so no row
    // is antialiased twice. With 30 rows a run, a fill from 10.4 to 80.4 is cut at 40 and 70.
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
    // A source of 200 rows goes out as 90, 90 and 20.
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
    // Two channels share one 32-bit word with 16 bits each, which holds the largest product, 255 *
    // 255. Adding the product's own high byte and 0x80 before the shift divides by 255 with
    // rounding: 255 * 127 = 32385 gives 127.
    const quint32 a = 255 - (source >> 24);
    quint32 t = (target & 0x00FF00FFu) * a;
    t = ((t + ((t >> 8) & 0x00FF00FFu) + 0x00800080u) >> 8) & 0x00FF00FFu;
    quint32 v = ((target >> 8) & 0x00FF00FFu) * a;
    // Alpha and green stay in the high bytes, where they belong, so they need no shift back. The
    // final sum cannot carry between channels, as a premultiplied channel is at most its alpha.
    v = (v + ((v >> 8) & 0x00FF00FFu) + 0x00800080u) & 0xFF00FF00u;
    return source + (v | t);
}

#if defined(__SSE2__)
// Four premultiplied pixels of `in` over `out`, each as blendOver() does it:
// opaque ones written, clear ones leaving the target as it is.
inline void blendFour(quint32* out, const quint32* in)
{
    const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000u));
    const __m128i alpha = _mm_and_si128(source, alphaMask);
    auto* at = reinterpret_cast<__m128i*>(out);
    // The shortcut needs all four pixels opaque; a mixed group takes the arithmetic below, which
    // gives the same result for its opaque and clear pixels.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaMask)) == 0xFFFF)
    {
        _mm_storeu_si128(at, source);
        return;
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(source, _mm_setzero_si128())) == 0xFFFF)
    {
        return;
    }
    // 255 - alpha in both 16-bit halves of each pixel.
    __m128i inverse = _mm_srli_epi32(_mm_xor_si128(source, _mm_set1_epi32(-1)), 24);
    inverse = _mm_or_si128(inverse, _mm_slli_epi32(inverse, 16));
    const __m128i target = _mm_loadu_si128(at);
    const __m128i rbMask = _mm_set1_epi32(0x00FF00FF);
    const __m128i half = _mm_set1_epi16(0x80);
    __m128i rb = _mm_mullo_epi16(_mm_and_si128(target, rbMask), inverse);
    __m128i ag = _mm_mullo_epi16(_mm_srli_epi16(target, 8), inverse);
    rb = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(rb, _mm_srli_epi16(rb, 8)), half), 8);
    ag = _mm_andnot_si128(rbMask, _mm_add_epi16(_mm_add_epi16(ag, _mm_srli_epi16(ag, 8)), half));
    // The bytewise add keeps the channels apart.
    _mm_storeu_si128(at, _mm_add_epi8(source, _mm_or_si128(rb, ag)));
}
#endif

// The painter's image when blendImage() may write into it directly.
QImage* directTarget(QPainter& painter)
{
    QPaintEngine* engine = painter.paintEngine();
    // Each condition rules out something the direct blend does not do itself: opacity, other
    // composition modes, clips and transforms. The device type check is also what makes the cast
    // to QImage below valid.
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

void blendImage(QPainter& painter, QPoint at, const QImage& image, const QList<bool>* rows)
{
    QImage* target = image.format() == QImage::Format_ARGB32_Premultiplied ? directTarget(painter) : nullptr;
    if (!target)
    {
        // The fallback draws the whole image; `rows` is not applied here.
        drawImage(painter, QPointF(at), image);
        return;
    }
    // Cutting to the target keeps the row and pixel indices below inside both images.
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
        // `rows` is indexed by the target's row, not the image's.
        if (rows && y < rows->size() && !rows->at(y))
        {
            continue;
        }
        quint32* out = bits + y * stride;
        // Shifted so that the target's x indexes both rows: with the image at x 5, in[5] is its
        // first pixel.
        const quint32* in = source + (y - at.y()) * sourceStride - at.x();
        int x = drawn.left();
#if defined(__SSE2__)
        // right() is inclusive, hence the + 3: a width of 10 gives two groups of four, and two
        // pixels for the loop below.
        for (; x + 3 <= drawn.right(); x += 4)
        {
            blendFour(out + x, in + x);
        }
#endif
        for (; x <= drawn.right(); ++x)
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
