#include "utils/painters/highway_warp.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPolygonF>
#include <QRegion>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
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

// Writes `pixel` to `out`, or blends it over what `out` holds.
template <bool Over> inline void put(quint32* out, quint32 pixel)
{
    *out = Over ? blendOver(pixel, *out) : pixel;
}

#if defined(__SSE2__)
// Two pixels of `a` and `b` (as 16-bit channels) mixed as a * (256 - w) +
// b * w, w per channel, shifted back to 8 bits.
inline __m128i mixChannels(__m128i a, __m128i b, __m128i weight, __m128i inverse)
{
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, inverse), _mm_mullo_epi16(b, weight)), 8);
}

// Two pixels, each mixed across from its two neighbours at `p` and `q`
// (left, right) by the weights `wp` and `wq` ((256 - d) four times, then d
// four times): the pixels' 16-bit channels, `p`'s low.
inline __m128i acrossTwo(const quint32* p, const quint32* q, __m128i wp, __m128i wq, __m128i zero)
{
    const __m128i a =
        _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero), wp);
    const __m128i b =
        _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(q)), zero), wq);
    return _mm_srli_epi16(_mm_add_epi16(_mm_unpacklo_epi64(a, b), _mm_unpackhi_epi64(a, b)), 8);
}

// Four premultiplied pixels `source` written to `out`, or blended over it
// as blendOver() does; opaque ones need no read.
template <bool Over> inline void putFour(quint32* out, __m128i source)
{
    auto* at = reinterpret_cast<__m128i*>(out);
    if (!Over)
    {
        _mm_storeu_si128(at, source);
        return;
    }
    const __m128i ones = _mm_set1_epi32(-1);
    const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000u));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(source, alphaMask), alphaMask)) == 0xFFFF)
    {
        _mm_storeu_si128(at, source);
        return;
    }
    // 255 - alpha in both 16-bit halves of each pixel.
    __m128i inverse = _mm_srli_epi32(_mm_xor_si128(source, ones), 24);
    inverse = _mm_or_si128(inverse, _mm_slli_epi32(inverse, 16));
    const __m128i target = _mm_loadu_si128(at);
    const __m128i rbMask = _mm_set1_epi32(0x00FF00FF);
    const __m128i half = _mm_set1_epi16(0x80);
    __m128i rb = _mm_mullo_epi16(_mm_and_si128(target, rbMask), inverse);
    __m128i ag = _mm_mullo_epi16(_mm_srli_epi16(target, 8), inverse);
    rb = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(rb, _mm_srli_epi16(rb, 8)), half), 8);
    ag = _mm_andnot_si128(rbMask, _mm_add_epi16(_mm_add_epi16(ag, _mm_srli_epi16(ag, 8)), half));
    _mm_storeu_si128(at, _mm_add_epi8(source, _mm_or_si128(rb, ag)));
}

#if defined(__x86_64__) && defined(__GNUC__)
#define KADENZO_WARP_AVX2 1

// The AVX2 forms of acrossTwo() and putFour(), eight pixels at a time, each
// 128-bit half doing what the SSE2 form does for four. Called only where
// the CPU has AVX2.
[[gnu::target("avx2")]] inline __m256i pairsAvx2(const quint32* low, const quint32* high)
{
    const __m128d both =
        _mm_loadh_pd(_mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(low))),
                     reinterpret_cast<const double*>(high));
    return _mm256_cvtepu8_epi16(_mm_castpd_si128(both));
}

[[gnu::target("avx2")]] inline __m256i acrossTwoAvx2(const quint32* p, const quint32* pHigh, const quint32* q,
                                                     const quint32* qHigh, __m256i wp, __m256i wq)
{
    const __m256i a = _mm256_mullo_epi16(pairsAvx2(p, pHigh), wp);
    const __m256i b = _mm256_mullo_epi16(pairsAvx2(q, qHigh), wq);
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_unpacklo_epi64(a, b), _mm256_unpackhi_epi64(a, b)), 8);
}

template <bool Over> [[gnu::target("avx2")]] inline void putEightAvx2(quint32* out, __m256i source)
{
    auto* at = reinterpret_cast<__m256i*>(out);
    const __m256i alphaMask = _mm256_set1_epi32(int(0xFF000000u));
    if (!Over ||
        _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(source, alphaMask), alphaMask)) == -1)
    {
        _mm256_storeu_si256(at, source);
        return;
    }
    __m256i inverse = _mm256_srli_epi32(_mm256_xor_si256(source, _mm256_set1_epi32(-1)), 24);
    inverse = _mm256_or_si256(inverse, _mm256_slli_epi32(inverse, 16));
    const __m256i target = _mm256_loadu_si256(at);
    const __m256i rbMask = _mm256_set1_epi32(0x00FF00FF);
    const __m256i half = _mm256_set1_epi16(0x80);
    __m256i rb = _mm256_mullo_epi16(_mm256_and_si256(target, rbMask), inverse);
    __m256i ag = _mm256_mullo_epi16(_mm256_srli_epi16(target, 8), inverse);
    rb = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(rb, _mm256_srli_epi16(rb, 8)), half), 8);
    ag = _mm256_andnot_si256(rbMask, _mm256_add_epi16(_mm256_add_epi16(ag, _mm256_srli_epi16(ag, 8)), half));
    _mm256_storeu_si256(at, _mm256_add_epi8(source, _mm256_or_si256(rb, ag)));
}

// The columns from `x` while eight more fit before `end` and `limit`, as
// warpRow()'s SSE2 loop does them; advances `x` and `u`.
template <bool Over>
[[gnu::target("avx2")]] void warpEightAvx2(quint32* out, int& x, int end, const quint32* top, qsizetype down,
                                           quint32 disty, qint64& u, qint64 du, qint64 limit)
{
    const __m256i v256 = _mm256_set1_epi16(256);
    const __m256i low8 = _mm256_set1_epi32(0xFF);
    const __m256i vDisty = _mm256_set1_epi16(short(disty));
    const __m256i vIdisty = _mm256_set1_epi16(short(256 - disty));
    __m256i positions = _mm256_setr_epi32(int(u), int(u + du), int(u + 2 * du), int(u + 3 * du),
                                          int(u + 4 * du), int(u + 5 * du), int(u + 6 * du), int(u + 7 * du));
    const __m256i positionStep = _mm256_set1_epi32(int(8 * du));
    for (; x + 7 < end && u + 7 * du < limit; x += 8, u += 8 * du)
    {
        const quint32* t[8];
        for (int k = 0; k < 8; ++k)
        {
            t[k] = top + ((u + k * du) >> 16);
        }
        const __m256i dist = _mm256_and_si256(_mm256_srli_epi32(positions, 8), low8);
        const __m256i dist16 = _mm256_packs_epi32(dist, dist);
        const __m256i pairs = _mm256_unpacklo_epi16(_mm256_sub_epi16(v256, dist16), dist16);
        const __m256i pairs01 = _mm256_unpacklo_epi16(pairs, pairs);
        const __m256i pairs23 = _mm256_unpackhi_epi16(pairs, pairs);
        // Weights of pixels 0 and 4, 1 and 5, 2 and 6, 3 and 7.
        const __m256i w0 = _mm256_unpacklo_epi32(pairs01, pairs01);
        const __m256i w1 = _mm256_unpackhi_epi32(pairs01, pairs01);
        const __m256i w2 = _mm256_unpacklo_epi32(pairs23, pairs23);
        const __m256i w3 = _mm256_unpackhi_epi32(pairs23, pairs23);
        // Pixels 0, 1 low and 4, 5 high; 2, 3 low and 6, 7 high.
        const __m256i upperA = acrossTwoAvx2(t[0], t[4], t[1], t[5], w0, w1);
        const __m256i upperB = acrossTwoAvx2(t[2], t[6], t[3], t[7], w2, w3);
        const __m256i lowerA = acrossTwoAvx2(t[0] + down, t[4] + down, t[1] + down, t[5] + down, w0, w1);
        const __m256i lowerB = acrossTwoAvx2(t[2] + down, t[6] + down, t[3] + down, t[7] + down, w2, w3);
        const __m256i a = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(upperA, vIdisty), _mm256_mullo_epi16(lowerA, vDisty)), 8);
        const __m256i b = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(upperB, vIdisty), _mm256_mullo_epi16(lowerB, vDisty)), 8);
        putEightAvx2<Over>(out + x, _mm256_packus_epi16(a, b));
        positions = _mm256_add_epi32(positions, positionStep);
    }
}

std::atomic<bool> avx2Allowed{true};

bool hasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has && avx2Allowed.load(std::memory_order_relaxed);
}
#endif
#endif

// Part of one view row: the canvas rows `top` and `bottom` mixed by
// `disty` (of 256), sampled from 16.16 position `u` in steps of `du` > 0
// into out[begin, end), written or blended over (`Over`). Columns whose
// both neighbours lie inside the row go four at a time (SSE2), as the
// scalar mix does it: across first, then down.
template <bool Over>
void warpRow(quint32* out, int begin, int end, const quint32* top, const quint32* bottom, int lastColumn,
             quint32 disty, qint64 u, qint64 du)
{
    int x = begin;
    // Leading columns left of the canvas' first pixel centre.
    for (; x < end && u < 0; ++x, u += du)
    {
        put<Over>(out + x, samplePixel(top, bottom, lastColumn, disty, u));
    }
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i v256 = _mm_set1_epi16(256);
    const __m128i low8 = _mm_set1_epi32(0xFF);
    const __m128i vDisty = _mm_set1_epi16(short(disty));
    const __m128i vIdisty = _mm_set1_epi16(short(256 - disty));
    // Four positions go in 32-bit lanes: only on canvases narrower than
    // 32767 pixels and with steps below 2^13 pixels.
    const bool lanesFit = lastColumn < 32767 && du < (qint64(1) << 29);
    const qint64 limit = lanesFit ? qint64(lastColumn) << 16 : 0;
#if defined(KADENZO_WARP_AVX2)
    if (lanesFit && du < (qint64(1) << 27) && hasAvx2())
    {
        warpEightAvx2<Over>(out, x, end, top, bottom - top, disty, u, du, limit);
    }
#endif
    __m128i positions = _mm_setr_epi32(int(u), int(u + du), int(u + 2 * du), int(u + 3 * du));
    const __m128i positionStep = _mm_set1_epi32(lanesFit ? int(4 * du) : 0);
    for (; x + 3 < end && u + 3 * du < limit; x += 4, u += 4 * du)
    {
        // Each pixel's two neighbours in one 64-bit load, left low.
        const auto* t0 = top + (u >> 16);
        const auto* t1 = top + ((u + du) >> 16);
        const auto* t2 = top + ((u + 2 * du) >> 16);
        const auto* t3 = top + ((u + 3 * du) >> 16);
        const qsizetype down = bottom - top;
        // distx per pixel: (256 - d) over the left neighbour's four
        // channels and d over the right's.
        const __m128i dist = _mm_and_si128(_mm_srli_epi32(positions, 8), low8);
        const __m128i dist16 = _mm_packs_epi32(dist, dist);
        const __m128i pairs = _mm_unpacklo_epi16(_mm_sub_epi16(v256, dist16), dist16);
        const __m128i pairs01 = _mm_unpacklo_epi16(pairs, pairs);
        const __m128i pairs23 = _mm_unpackhi_epi16(pairs, pairs);
        const __m128i w0 = _mm_unpacklo_epi32(pairs01, pairs01);
        const __m128i w1 = _mm_unpackhi_epi32(pairs01, pairs01);
        const __m128i w2 = _mm_unpacklo_epi32(pairs23, pairs23);
        const __m128i w3 = _mm_unpackhi_epi32(pairs23, pairs23);
        const __m128i upperLow = acrossTwo(t0, t1, w0, w1, zero);
        const __m128i upperHigh = acrossTwo(t2, t3, w2, w3, zero);
        const __m128i lowerLow = acrossTwo(t0 + down, t1 + down, w0, w1, zero);
        const __m128i lowerHigh = acrossTwo(t2 + down, t3 + down, w2, w3, zero);
        const __m128i low = mixChannels(upperLow, lowerLow, vDisty, vIdisty);
        const __m128i high = mixChannels(upperHigh, lowerHigh, vDisty, vIdisty);
        putFour<Over>(out + x, _mm_packus_epi16(low, high));
        positions = _mm_add_epi32(positions, positionStep);
    }
#endif
    for (; x < end; ++x, u += du)
    {
        put<Over>(out + x, samplePixel(top, bottom, lastColumn, disty, u));
    }
}

} // namespace

void HighwayWarp::setAvx2Allowed(bool allowed)
{
#if defined(KADENZO_WARP_AVX2)
    avx2Allowed.store(allowed, std::memory_order_relaxed);
#else
    Q_UNUSED(allowed);
#endif
}

QImage* HighwayWarp::directTarget(QPainter& painter)
{
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice() ||
        engine->paintDevice()->devType() != QInternal::Image || painter.opacity() < 1.0 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver)
    {
        return nullptr;
    }
    auto* target = static_cast<QImage*>(engine->paintDevice());
    const QImage::Format format = target->format();
    return format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_RGB32 ? target : nullptr;
}

std::optional<HighwayWarp::Plan> HighwayWarp::plan(QSize imageSize, const QRectF& source,
                                                   const QTransform& warp, const QTransform& device,
                                                   const QRectF& clip)
{
    // Canvas to device pixels and back. The source lies in front of the
    // eye, so its corners bound its image.
    Plan p;
    p.source = source;
    p.full = warp * device;
    bool invertible = false;
    p.inverse = p.full.inverted(&invertible);
    if (!invertible)
    {
        return std::nullopt;
    }
    p.box = p.full.map(QPolygonF(source)).boundingRect().intersected(device.mapRect(clip)).toAlignedRect();
    if (p.box.isEmpty())
    {
        return std::nullopt;
    }
    // Canvas coordinates to image pixels, less half a pixel: the sample
    // positions of the bilinear filter.
    p.toPixelX = imageSize.width() / source.width();
    p.toPixelY = imageSize.height() / source.height();
    p.lastColumn = imageSize.width() - 1;
    p.lastRow = imageSize.height() - 1;
    return p;
}

std::optional<HighwayWarp::Row> HighwayWarp::Plan::row(int boxRow) const
{
    const double centreY = box.top() + boxRow + 0.5;
    const QPointF first = inverse.map(QPointF(box.left() + 0.5, centreY));
    const QPointF next = inverse.map(QPointF(box.left() + 1.5, centreY));
    Row r;
    r.first = first.x();
    r.step = next.x() - first.x();
    if (!(first.y() >= source.top() && first.y() < source.bottom()) || !(r.step > 0.0))
    {
        return std::nullopt;
    }
    const double v = (first.y() - source.top()) * toPixelY - 0.5;
    const double vFloor = std::floor(v);
    r.top = int(vFloor);
    r.bottom = r.top + 1;
    if (r.top < 0)
    {
        r.top = r.bottom = 0;
    }
    else if (r.top >= lastRow)
    {
        r.top = r.bottom = lastRow;
    }
    r.disty = quint32(int((v - vFloor) * 256.0) & 0xFF);
    return r;
}

bool HighwayWarp::drawsRows(const QImage& image, const QTransform& device)
{
    return !image.isNull() && image.format() == QImage::Format_ARGB32_Premultiplied &&
           device.type() <= QTransform::TxScale && device.m11() > 0.0 && device.m22() > 0.0;
}

QList<bool> HighwayWarp::rowsRead(const QImage& image, const QRectF& source, const QTransform& warp,
                                  const QTransform& device, const QRectF& clip)
{
    if (!drawsRows(image, device) || source.isEmpty())
    {
        return {};
    }
    QList<bool> read(image.height(), false);
    const std::optional<Plan> p = plan(image.size(), source, warp, device, clip);
    if (!p)
    {
        return read;
    }
    for (int boxRow = 0; boxRow < p->box.height(); ++boxRow)
    {
        if (const std::optional<Row> r = p->row(boxRow))
        {
            read[r->top] = true;
            read[r->bottom] = true;
        }
    }
    return read;
}

void HighwayWarp::draw(QPainter& painter, const QImage& image, const QRectF& source, const QTransform& warp,
                       const QRectF& clip)
{
    const QTransform device = painter.deviceTransform();
    if (source.isEmpty() || !drawsRows(image, device))
    {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setTransform(warp * painter.transform());
        painter.drawImage(source, image);
        painter.restore();
        return;
    }
    const std::optional<Plan> planned = plan(image.size(), source, warp, device, clip);
    if (!planned)
    {
        return;
    }
    const Plan& p = *planned;
    const QRect& box = p.box;
    const auto* pixels = reinterpret_cast<const quint32*>(image.constBits());
    const qsizetype stride = image.bytesPerLine() / 4;
    // Draws box columns [from, to) of box row `row` into `out` (box column
    // 0 first), written or blended over.
    const auto drawRow = [&](auto over, quint32* out, int row, int from, int to)
    {
        const std::optional<Row> r = p.row(row);
        if (!r)
        {
            return;
        }
        // The columns whose centres fall inside the source.
        const int begin = std::clamp(int(std::ceil((source.left() - r->first) / r->step)), from, to);
        const int end = std::clamp(int(std::ceil((source.right() - r->first) / r->step)), begin, to);
        if (begin == end)
        {
            return;
        }
        const double u = (r->first - source.left()) * p.toPixelX - 0.5 + begin * r->step * p.toPixelX;
        warpRow<decltype(over)::value>(out, begin, end, pixels + r->top * stride, pixels + r->bottom * stride,
                                       p.lastColumn, r->disty, qint64(std::llround(u * 65536.0)),
                                       qint64(std::llround(r->step * p.toPixelX * 65536.0)));
    };

    if (QImage* target = directTarget(painter))
    {
        // Straight into the device, inside the painter's clip and the
        // engine's system clip (both in device pixels here).
        QRegion region(box.intersected(target->rect()));
        if (painter.hasClipping())
        {
            region &= device.map(painter.clipRegion());
        }
        if (!painter.paintEngine()->systemClip().isEmpty())
        {
            region &= painter.paintEngine()->systemClip();
        }
        auto* bits = reinterpret_cast<quint32*>(const_cast<uchar*>(target->constBits()));
        const qsizetype targetStride = target->bytesPerLine() / 4;
        for (const QRect& part : region)
        {
            for (int y = part.top(); y <= part.bottom(); ++y)
            {
                drawRow(std::true_type(), bits + y * targetStride + box.left(), y - box.top(),
                        part.left() - box.left(), part.right() + 1 - box.left());
            }
        }
        return;
    }

    if (m_pixels.size() != box.size())
    {
        m_pixels = QImage(box.size(), QImage::Format_ARGB32_Premultiplied);
    }
    m_pixels.fill(0u);
    for (int row = 0; row < box.height(); ++row)
    {
        drawRow(std::false_type(), reinterpret_cast<quint32*>(m_pixels.scanLine(row)), row, 0, box.width());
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
