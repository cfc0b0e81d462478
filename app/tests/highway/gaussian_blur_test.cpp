#include "utils/images/gaussian_blur.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace kadenzo
{
namespace
{

// The shadow of a box worked out from its rows and columns is the full
// blur's, pixel for pixel, wherever the box stands and whatever its colour.
TEST(GaussianBlurredRectTest, MatchesTheFullBlurOfAFilledBox)
{
    struct Case
    {
        QSize size;
        QRect rect;
        QRgb colour;
        double sigma;
    };
    const Case cases[] = {
        {QSize(90, 140), QRect(24, 24, 42, 92), 0x40000000u, 7.3}, // the field's shadow, small
        {QSize(60, 50), QRect(0, 5, 30, 45), 0x80402010u, 4.0},    // touching the edges
        {QSize(40, 40), QRect(18, 18, 3, 2), 0xFFFF0000u, 2.5},    // narrower than the kernel
        {QSize(30, 20), QRect(5, 5, 10, 10), 0x40000000u, 0.0},    // no blur
    };
    for (const Case& c : cases)
    {
        QImage source(c.size, QImage::Format_ARGB32_Premultiplied);
        source.fill(Qt::transparent);
        for (int y = c.rect.top(); y <= c.rect.bottom(); ++y)
        {
            for (int x = c.rect.left(); x <= c.rect.right(); ++x)
            {
                reinterpret_cast<QRgb*>(source.scanLine(y))[x] = c.colour;
            }
        }
        EXPECT_EQ(gaussianBlurredRect(c.size, c.rect, c.colour, c.sigma), gaussianBlur(source, c.sigma))
            << c.sigma;
    }
}

} // namespace
} // namespace kadenzo
