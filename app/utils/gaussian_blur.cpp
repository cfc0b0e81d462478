/*
 * Blurs an image with a Gaussian split into a horizontal and a vertical pass, which gives the
 * two-dimensional result at far less cost: at radius 5, 22 samples a pixel instead of 121. It
 * works on premultiplied pixels, so the colour of transparent ones does not bleed into their
 * neighbours.
 */
#include "utils/gaussian_blur.h"

#include <cmath>
#include <vector>

namespace kadenzo
{

namespace
{
std::vector<float> kernel(double sigma)
{
    // Three sigmas to each side, and at least one pixel: sigma 1.5 gives radius 5 and 11 weights.
    const int radius = std::max(1, int(std::ceil(sigma * 3)));
    std::vector<float> weights(std::size_t(2 * radius + 1));
    double sum = 0;
    for (int i = -radius; i <= radius; ++i)
    {
        const double weight = std::exp(-(i * i) / (2 * sigma * sigma));
        weights[std::size_t(i + radius)] = float(weight);
        sum += weight;
    }
    for (float& weight : weights)
    {
        // Weights that sum to 1 keep an even area at its brightness.
        weight = float(weight / sum);
    }
    return weights;
}

// One pass along rows (horizontal) or columns, clamping at the edges.
QImage pass(const QImage& source, const std::vector<float>& weights, bool horizontal)
{
    QImage target(source.size(), QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(source.devicePixelRatio());
    const int radius = int(weights.size() / 2);
    const int width = source.width();
    const int height = source.height();
    for (int y = 0; y < height; ++y)
    {
        auto* out = reinterpret_cast<QRgb*>(target.scanLine(y));
        for (int x = 0; x < width; ++x)
        {
            float a = 0, r = 0, g = 0, b = 0;
            for (int k = -radius; k <= radius; ++k)
            {
                const int sx = horizontal ? std::clamp(x + k, 0, width - 1) : x;
                const int sy = horizontal ? y : std::clamp(y + k, 0, height - 1);
                const QRgb pixel = reinterpret_cast<const QRgb*>(source.constScanLine(sy))[sx];
                const float w = weights[std::size_t(k + radius)];
                a += w * float(qAlpha(pixel));
                r += w * float(qRed(pixel));
                g += w * float(qGreen(pixel));
                b += w * float(qBlue(pixel));
            }
            out[x] = qRgba(int(r + 0.5f), int(g + 0.5f), int(b + 0.5f), int(a + 0.5f));
        }
    }
    return target;
}
} // namespace

QImage gaussianBlur(const QImage& image, double sigma)
{
    // Written as a negation so that a NaN sigma also returns the image unchanged.
    if (!(sigma > 0) || image.isNull())
    {
        return image;
    }
    const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Sigma is in logical pixels: 2 at a device pixel ratio of 2 blurs with 4.
    const std::vector<float> weights = kernel(sigma * image.devicePixelRatio());
    return pass(pass(source, weights, true), weights, false);
}

} // namespace kadenzo
