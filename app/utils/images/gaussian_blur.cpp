#include "utils/images/gaussian_blur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kadenzo
{

namespace
{
std::vector<float> kernel(double sigma)
{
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
        weight = float(weight / sum);
    }
    return weights;
}

// One pass along rows (horizontal) or columns, clamping at the edges. Each
// line is copied out with `radius` copies of its end pixels on either side,
// so the taps read it without a bounds check; the sums add the taps in the
// same order as a clamped read would.
QImage pass(const QImage& source, const std::vector<float>& weights, bool horizontal)
{
    QImage target(source.size(), QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(source.devicePixelRatio());
    const int radius = int(weights.size() / 2);
    const int taps = int(weights.size());
    const float* weight = weights.data();
    const int length = horizontal ? source.width() : source.height();
    const int lines = horizontal ? source.height() : source.width();
    const auto sourceStride = std::size_t(source.bytesPerLine()) / sizeof(QRgb);
    const auto targetStride = std::size_t(target.bytesPerLine()) / sizeof(QRgb);
    const auto* in = reinterpret_cast<const QRgb*>(source.constBits());
    auto* out = reinterpret_cast<QRgb*>(target.bits());
    // Along the line, one step is one pixel (rows) or one row (columns).
    const std::size_t sourceStep = horizontal ? 1 : sourceStride;
    const std::size_t targetStep = horizontal ? 1 : targetStride;
    std::vector<QRgb> padded(std::size_t(length + 2 * radius));
    for (int line = 0; line < lines; ++line)
    {
        const QRgb* from = in + (horizontal ? std::size_t(line) * sourceStride : std::size_t(line));
        QRgb* to = out + (horizontal ? std::size_t(line) * targetStride : std::size_t(line));
        QRgb* row = padded.data();
        for (int i = 0; i < radius; ++i)
        {
            row[i] = from[0];
        }
        for (int i = 0; i < length; ++i)
        {
            row[radius + i] = from[std::size_t(i) * sourceStep];
        }
        for (int i = 0; i < radius; ++i)
        {
            row[radius + length + i] = from[std::size_t(length - 1) * sourceStep];
        }
        for (int i = 0; i < length; ++i)
        {
            const QRgb* window = row + i;
            float a = 0, r = 0, g = 0, b = 0;
            for (int k = 0; k < taps; ++k)
            {
                const QRgb pixel = window[k];
                const float w = weight[k];
                a += w * float(pixel >> 24);
                r += w * float((pixel >> 16) & 0xff);
                g += w * float((pixel >> 8) & 0xff);
                b += w * float(pixel & 0xff);
            }
            to[std::size_t(i) * targetStep] =
                qRgba(int(r + 0.5f), int(g + 0.5f), int(b + 0.5f), int(a + 0.5f));
        }
    }
    return target;
}
} // namespace

namespace
{
// One pass over a single line of 8-bit values, as pass() does it for one
// channel, clamping at the ends.
std::vector<int> blurLine(const std::vector<int>& line, const std::vector<float>& weights)
{
    const int radius = int(weights.size() / 2);
    const int length = int(line.size());
    std::vector<int> out(line.size());
    for (int i = 0; i < length; ++i)
    {
        float sum = 0;
        for (int k = -radius; k <= radius; ++k)
        {
            sum +=
                weights[std::size_t(k + radius)] * float(line[std::size_t(std::clamp(i + k, 0, length - 1))]);
        }
        out[std::size_t(i)] = int(sum + 0.5f);
    }
    return out;
}
} // namespace

QImage gaussianBlurredRect(QSize size, const QRect& rect, QRgb premultiplied, double sigma)
{
    QImage result(size, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    const QRect inside = rect.intersected(result.rect());
    if (result.isNull() || inside.isEmpty())
    {
        return result;
    }
    if (!(sigma > 0))
    {
        for (int y = inside.top(); y <= inside.bottom(); ++y)
        {
            auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
            std::fill(out + inside.left(), out + inside.right() + 1, premultiplied);
        }
        return result;
    }
    const std::vector<float> weights = kernel(sigma);
    // The horizontal pass: every row inside the rect comes out the same,
    // every other row transparent.
    const int channels[4] = {qAlpha(premultiplied), qRed(premultiplied), qGreen(premultiplied),
                             qBlue(premultiplied)};
    std::vector<int> across[4];
    for (int c = 0; c < 4; ++c)
    {
        std::vector<int> line(std::size_t(size.width()), 0);
        std::fill(line.begin() + inside.left(), line.begin() + inside.right() + 1, channels[c]);
        across[c] = blurLine(line, weights);
    }
    // The vertical pass: a column holding value v inside the rect's rows
    // comes out the same wherever it stands; one column per value met.
    std::vector<std::vector<int>> down(256);
    const auto column = [&](int value) -> const std::vector<int>&
    {
        std::vector<int>& found = down[std::size_t(value)];
        if (found.empty())
        {
            std::vector<int> line(std::size_t(size.height()), 0);
            std::fill(line.begin() + inside.top(), line.begin() + inside.bottom() + 1, value);
            found = blurLine(line, weights);
        }
        return found;
    };
    struct Columns
    {
        const int* a;
        const int* r;
        const int* g;
        const int* b;
    };
    std::vector<Columns> columns(std::size_t(size.width()));
    for (int x = 0; x < size.width(); ++x)
    {
        const auto i = std::size_t(x);
        columns[i] = {column(across[0][i]).data(), column(across[1][i]).data(), column(across[2][i]).data(),
                      column(across[3][i]).data()};
    }
    for (int y = 0; y < size.height(); ++y)
    {
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
        {
            const Columns& c = columns[std::size_t(x)];
            out[x] = qRgba(c.r[y], c.g[y], c.b[y], c.a[y]);
        }
    }
    return result;
}

QImage gaussianBlur(const QImage& image, double sigma)
{
    if (!(sigma > 0) || image.isNull())
    {
        return image;
    }
    const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const std::vector<float> weights = kernel(sigma * image.devicePixelRatio());
    return pass(pass(source, weights, true), weights, false);
}

} // namespace kadenzo
