/*
 * Finds bounding rectangles by scanning each row of pixels from both ends and feeding the
 * outermost hits to a shared accumulator, which widens its edges row by row. Rows without a hit
 * are skipped, so they never stretch the result. The scans read rows as raw 32-bit pixels, hence
 * the depth checks on entry.
 */
#include "utils/images/pixel_bounds.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace kadenzo
{

namespace
{
// The rectangle around the rows' spans, gathered row by row.
class RowSpans
{
public:
    // Calls must come with rising y, since the bottom edge is simply overwritten by the latest
    // row.
    void add(int y, int first, int last)
    {
        m_left = std::min(m_left, first);
        m_right = std::max(m_right, last);
        m_top = std::min(m_top, y);
        m_bottom = y;
    }
    QRect rect() const
    {
        // The right edge stays at -1 until a row is added, which marks the empty case.
        return m_right < 0 ? QRect() : QRect(QPoint(m_left, m_top), QPoint(m_right, m_bottom));
    }

private:
    int m_left = std::numeric_limits<int>::max();
    int m_right = -1;
    int m_top = std::numeric_limits<int>::max();
    int m_bottom = -1;
};
} // namespace

QRect pixelBounds(const QImage& image, QRgb bits)
{
    Q_ASSERT(image.isNull() || image.depth() == 32);
    RowSpans spans;
    for (int y = 0; y < image.height(); ++y)
    {
        // Each row from both ends: a row's inside is never read twice.
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int first = 0;
        while (first < image.width() && (line[first] & bits) == 0)
        {
            ++first;
        }
        if (first == image.width())
        {
            continue;
        }
        int last = image.width() - 1;
        // Needs no bound check: the pixel at first matches and stops it.
        while ((line[last] & bits) == 0)
        {
            --last;
        }
        spans.add(y, first, last);
    }
    return spans.rect();
}

QRect differenceBounds(const QImage& a, const QImage& b)
{
    return differenceBounds(a, b, a.rect());
}

QRect differenceBounds(const QImage& a, const QImage& b, const QRect& within)
{
    Q_ASSERT(a.size() == b.size() && a.depth() == 32 && b.depth() == 32);
    const QRect area = within & a.rect();
    RowSpans spans;
    // The emptiness test covers an area without width that still spans rows.
    for (int y = area.top(); y <= area.bottom() && !area.isEmpty(); ++y)
    {
        const auto* one = reinterpret_cast<const QRgb*>(a.constScanLine(y)) + area.left();
        const auto* other = reinterpret_cast<const QRgb*>(b.constScanLine(y)) + area.left();
        // Both loops below rely on this row differing somewhere, or they would run past its ends.
        if (std::memcmp(one, other, std::size_t(area.width()) * sizeof(QRgb)) == 0)
        {
            continue;
        }
        int first = 0;
        while (one[first] == other[first])
        {
            ++first;
        }
        int last = area.width() - 1;
        while (one[last] == other[last])
        {
            --last;
        }
        // The spans count from the area's left edge and are shifted back: left 10 and first 3 give
        // 13.
        spans.add(y, area.left() + first, area.left() + last);
    }
    return spans.rect();
}

} // namespace kadenzo
