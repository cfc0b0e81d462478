// What the X server shows of a window, and where two such pictures differ.
#pragma once

#include <QImage>
#include <QRegion>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace kadenzo::host::test
{

// A partial repaint may round an edge's smoothing a step apart from a whole
// one; what is left behind differs by far more.
constexpr int kSmoothingSteps = 8;

// What the X server shows of the window now.
inline QImage onScreen(QWidget* window)
{
    return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The pixels where two pictures of the same size differ by more than the
// smoothing steps, outside `masked` (device pixels); with `marked`, the
// second picture with them in red.
inline int differingPixels(const QImage& before, const QImage& after, const QRegion& masked, QImage* marked)
{
    if (before.size() != after.size())
    {
        return before.width() * before.height();
    }
    int differing = 0;
    if (marked)
    {
        *marked = after.copy();
    }
    for (int y = 0; y < before.height(); ++y)
    {
        for (int x = 0; x < before.width(); ++x)
        {
            const QRgb p = before.pixel(x, y);
            const QRgb q = after.pixel(x, y);
            const int distance = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                           std::abs(qBlue(p) - qBlue(q))});
            if (distance > kSmoothingSteps && !masked.contains(QPoint(x, y)))
            {
                ++differing;
                if (marked)
                {
                    marked->setPixel(x, y, qRgb(255, 0, 0));
                }
            }
        }
    }
    return differing;
}

} // namespace kadenzo::host::test
