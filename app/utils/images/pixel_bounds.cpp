#include "utils/images/pixel_bounds.h"

#include <algorithm>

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

} // namespace kadenzo
