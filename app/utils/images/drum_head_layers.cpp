/*
 * Does the pixel work for a drum head's layers: greying an image, blending two images, and
 * multiplying an image or a flat colour by a mask. Everything is brought to premultiplied ARGB
 * first, so the loops can treat each pixel as one 32-bit value and work on its channels alike. The
 * weights from the colour row feed the greying, while both multiplying overloads share the same
 * area and rounding helpers so that their results agree. Small helpers choose the mask file and
 * the swell factor.
 */
#include "utils/images/drum_head_layers.h"

#include "utils/images/pixel_bounds.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kadenzo::DrumHeadLayers
{

ColourRow colourRow(bool lockedOrUnlocking, double q)
{
    // q matters only when locked or unlocking.
    if (!lockedOrUnlocking)
    {
        return {0.2126, 0.6152, 0.0722};
    }
    // At q = 0 all three weights are 0.1, so white comes out at 30 %; at q = 1 they are about
    // 0.190, 0.512 and 0.078.
    return {0.1126 * q * 0.8 + 0.1, 0.5152 * q * 0.8 + 0.1, -0.0278 * q * 0.8 + 0.1};
}

QImage greyed(const QImage& source, const ColourRow& row)
{
    // The row has no constant term, so it is worked out on premultiplied
    // channels directly, in 16.16 fixed point: the grey of a pixel at alpha a
    // comes out premultiplied by a, within a level of greying first.
    const QImage plain = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage result(plain.size(), QImage::Format_ARGB32_Premultiplied);
    result.setDevicePixelRatio(source.devicePixelRatio());
    const auto fixed = [](double weight) { return int(std::lround(weight * 65536.0)); };
    const int red = fixed(row.red);
    const int green = fixed(row.green);
    const int blue = fixed(row.blue);
    for (int y = 0; y < plain.height(); ++y)
    {
        const auto* in = reinterpret_cast<const QRgb*>(plain.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < plain.width(); ++x)
        {
            const QRgb pixel = in[x];
            const int alpha = int(pixel >> 24);
            // The added 32768 is half of 65536, so the shift below rounds to nearest instead of
            // down.
            const int sum = red * int((pixel >> 16) & 0xFF) + green * int((pixel >> 8) & 0xFF) +
                            blue * int(pixel & 0xFF) + 32768;
            // Premultiplied channels may not exceed alpha, and a negative weight could push the
            // sum below 0. Opaque white with the weights 0.2126, 0.6152 and 0.0722 gives 230.
            const int value = std::clamp(sum >> 16, 0, alpha);
            out[x] = (uint(alpha) << 24) | (uint(value) << 16) | (uint(value) << 8) | uint(value);
        }
    }
    return result;
}

QImage mixed(const QImage& from, const QImage& to, double q)
{
    QImage result;
    mixInto(result, from, to, q);
    return result;
}

void mixInto(QImage& target, const QImage& from, const QImage& to, double q)
{
    const QImage a = from.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage b = to.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The target's buffer is reused when size and format already fit, so a caller that blends
    // repeatedly into one image avoids an allocation each time. The size follows `from`, not `to`.
    if (target.size() != a.size() || target.format() != QImage::Format_ARGB32_Premultiplied)
    {
        target = QImage(a.size(), QImage::Format_ARGB32_Premultiplied);
    }
    target.setDevicePixelRatio(from.devicePixelRatio());
    // The weight runs 0..256 rather than 0..255, so q = 1 gives exactly `to` and the division is a
    // shift by 8.
    const uint weight = uint(std::lround(std::clamp(q, 0.0, 1.0) * 256.0));
    const uint rest = 256 - weight;
    const int height = std::min(a.height(), b.height());
    const int width = std::min(a.width(), b.width());
    if (height != a.height() || width != a.width())
    {
        // Only where both lie is every pixel written.
        target.fill(Qt::transparent);
    }
    for (int y = 0; y < height; ++y)
    {
        const auto* left = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* right = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(target.scanLine(y));
        for (int x = 0; x < width; ++x)
        {
            const QRgb l = left[x];
            const QRgb r = right[x];
            // Equal pixels would blend to themselves, so the arithmetic is skipped.
            if (l == r)
            {
                out[x] = l;
                continue;
            }
            // Two channels at a time: red and blue, then alpha and green.
            const uint evenChannels =
                (((l & 0x00FF00FFu) * rest + (r & 0x00FF00FFu) * weight + 0x00800080u) >> 8) & 0x00FF00FFu;
            // These channels were shifted down by 8 before multiplying, so the products already
            // sit in their final bytes and need only the mask.
            const uint oddChannels =
                ((((l >> 8) & 0x00FF00FFu) * rest + ((r >> 8) & 0x00FF00FFu) * weight + 0x00800080u)) &
                0xFF00FF00u;
            out[x] = evenChannels | oddChannels;
        }
    }
}

QRect maskBounds(const QImage& mask)
{
    // Premultiplying clears any colour left under zero alpha, so testing all 32 bits finds only
    // pixels that show.
    return pixelBounds(mask.convertToFormat(QImage::Format_ARGB32_Premultiplied), 0xFFFFFFFFu);
}

namespace
{

// Where `laid` (premultiplied) leaves content of `size` anything: its
// bounds, stretched to the content's edges where they touch the mask's
// right or bottom edge (those edges repeat outwards).
QRect modulatedArea(const QSize& size, const QImage& laid)
{
    QRect area = maskBounds(laid);
    if (area.isEmpty())
    {
        return {};
    }
    // With a 100 wide mask whose bounds reach column 99, content 120 wide is covered up to column
    // 119.
    if (area.right() == laid.width() - 1)
    {
        area.setRight(size.width() - 1);
    }
    if (area.bottom() == laid.height() - 1)
    {
        area.setBottom(size.height() - 1);
    }
    // A mask larger than the content is cut here; the callers index their rows by this area
    // without further checks.
    return area.intersected(QRect(QPoint(0, 0), size));
}

uint scaledChannel(uint a, uint b)
{
    // Adding 127 rounds to nearest: 255 times 255 stays 255, and 128 times 128 gives 64.
    return (a * b + 127) / 255;
}

} // namespace

QImage modulated(const QImage& content, const QImage& mask)
{
    QImage result(content.size(), QImage::Format_ARGB32_Premultiplied);
    result.setDevicePixelRatio(content.devicePixelRatio());
    // The loop visits only the area the mask leaves visible, so the rest must be transparent
    // beforehand.
    result.fill(Qt::transparent);
    if (mask.isNull() || content.isNull())
    {
        return result;
    }
    const QImage source = content.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage laid = mask.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRect area = modulatedArea(source.size(), laid);
    const auto channel = [](QRgb a, QRgb b, int shift)
    { return scaledChannel((a >> shift) & 0xFF, (b >> shift) & 0xFF) << shift; };
    for (int y = area.top(); y <= area.bottom(); ++y)
    {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        // Past the mask's last row or column the nearest edge pixel is used, matching the
        // stretched area.
        const auto* over = reinterpret_cast<const QRgb*>(laid.constScanLine(std::min(y, laid.height() - 1)));
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = area.left(); x <= area.right(); ++x)
        {
            const QRgb a = in[x];
            const QRgb b = over[std::min(x, laid.width() - 1)];
            out[x] = channel(a, b, 24) | channel(a, b, 16) | channel(a, b, 8) | channel(a, b, 0);
        }
    }
    return result;
}

// `colour` must be premultiplied, since its channels go straight into premultiplied pixels. The
// result keeps a pixel ratio of 1, unlike the overload for images.
QImage modulated(QRgb colour, const QSize& size, const QImage& mask)
{
    QImage result(size, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    if (mask.isNull() || size.isEmpty())
    {
        return result;
    }
    const QImage laid = mask.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRect area = modulatedArea(size, laid);
    // One colour: each channel's products are looked up, not worked out.
    std::array<std::array<uint, 256>, 4> table{};
    for (std::size_t c = 0; c < 4; ++c)
    {
        const int shift = int(8 * c);
        for (uint b = 0; b < 256; ++b)
        {
            // Entries are stored already shifted into place, so a pixel is four lookups joined by
            // OR. Index 0 is blue, 3 is alpha.
            table[c][b] = scaledChannel((colour >> shift) & 0xFF, b) << shift;
        }
    }
    for (int y = area.top(); y <= area.bottom(); ++y)
    {
        const auto* over = reinterpret_cast<const QRgb*>(laid.constScanLine(std::min(y, laid.height() - 1)));
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = area.left(); x <= area.right(); ++x)
        {
            const QRgb b = over[std::min(x, laid.width() - 1)];
            out[x] = table[3][b >> 24] | table[2][(b >> 16) & 0xFF] | table[1][(b >> 8) & 0xFF] |
                     table[0][b & 0xFF];
        }
    }
    return result;
}

int densityBucket(double devicePixelRatio)
{
    // The same limits as scaleFolder(), so a bucket matches the folder the mask is read from;
    // change both together.
    if (devicePixelRatio > 2.5)
    {
        return 3;
    }
    return devicePixelRatio > 1.5 ? 2 : 1;
}

AssetImageService::Asset maskAsset(const QString& assetsRoot, double devicePixelRatio)
{
    // With folderOnly a missing density file does not fall back to the 1x mask, whose pixels would
    // not line up.
    return {assetsRoot, QStringLiteral("assets/images/courses/drum-head-mask.png"), devicePixelRatio,
            AssetImageService::Density::folderOnly};
}

double swell(std::optional<double> p)
{
    if (!p)
    {
        return 1.0;
    }
    // Rises to the middle and falls back: p = 0.25 gives 1.125, 0.5 gives the peak of 1.25, and 0
    // and 1 give 1. p is not clamped, so beyond 0..1 the factor drops below 1.
    const double f = *p <= 0.5 ? *p : 1.0 - *p;
    return 1.0 + 0.5 * f;
}

} // namespace kadenzo::DrumHeadLayers
