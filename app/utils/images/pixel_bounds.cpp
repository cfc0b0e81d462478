#include "utils/images/pixel_bounds.h"

#include <algorithm>
#include <cstring>

namespace kadenzo
{

QRect pixelBounds(const QImage& image, QRgb bits)
{
    Q_ASSERT(image.isNull() || image.depth() == 32);
    int left = image.width();
    int right = -1;
    int top = image.height();
    int bottom = -1;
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
        while ((line[last] & bits) == 0)
        {
            --last;
        }
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

QRect differenceBounds(const QImage& a, const QImage& b)
{
    Q_ASSERT(a.size() == b.size() && a.depth() == 32 && b.depth() == 32);
    const int width = a.width();
    int left = width;
    int right = -1;
    int top = a.height();
    int bottom = -1;
    for (int y = 0; y < a.height(); ++y)
    {
        const auto* one = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* other = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        if (std::memcmp(one, other, std::size_t(width) * sizeof(QRgb)) == 0)
        {
            continue;
        }
        int first = 0;
        while (one[first] == other[first])
        {
            ++first;
        }
        int last = width - 1;
        while (one[last] == other[last])
        {
            --last;
        }
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace kadenzo
