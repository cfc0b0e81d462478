#pragma once

#include "utils/images/asset_image_service.h"

#include <QImage>
#include <QRect>

#include <optional>

namespace kadenzo
{

// The per-pixel passes of a course chapter's drum head, off screen: the
// grey of its base layer and the masked layer under its round label.
namespace DrumHeadLayers
{

// One colour row of the base head's colour matrix; the three rows are
// equal, so the head comes out grey, and its alpha is kept.
struct ColourRow
{
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;

    bool operator==(const ColourRow& other) const
    {
        return red == other.red && green == other.green && blue == other.blue;
    }
};

// The row of an open chapter (0.2126, 0.6152, 0.0722) or, for a locked or
// unlocking one at unlock progress `q`, dark at q = 0 (0.1 each) and
// brightening as q grows.
ColourRow colourRow(bool lockedOrUnlocking, double q);

// `source` through the colour matrix: every pixel's grey is the row's
// weighted sum of its (unpremultiplied) red, green and blue, clamped to
// 0..255, with its alpha unchanged (rounded as one pass over premultiplied
// channels, so within a level of that). Premultiplied ARGB out.
QImage greyed(const QImage& source, const ColourRow& row);

// (1 − q) · `from` + q · `to`, channel by channel on premultiplied pixels
// (rounded to a level). As the colour row is linear in the unlock progress,
// a head greyed at any progress is the mix of the two ends. Both images have
// one size; premultiplied ARGB out, with `from`'s device pixel ratio.
QImage mixed(const QImage& from, const QImage& to, double q);
// The same into `target`, whose pixels are reused when it already has
// `from`'s size and format (it is made anew otherwise): every frame of an
// unlock mixes into one buffer instead of a fresh image.
void mixInto(QImage& target, const QImage& from, const QImage& to, double q);

// `content` modulated by `mask`: the mask laid over the content with its
// pixel (0, 0) on the content's, edges clamped beyond its size, and every
// channel of the content, alpha included, multiplied by the mask's
// (premultiplied). Pixels outside `maskBounds(mask)` (stretched to the
// content's edges where the bounds touch the mask's) come out transparent
// without being worked out. Premultiplied ARGB out, the content's size.
QImage modulated(const QImage& content, const QImage& mask);
// The same for content of `size` filled with one premultiplied `colour`
// (a head's plain face), without the content image.
QImage modulated(QRgb colour, const QSize& size, const QImage& mask);

// The smallest rectangle holding every pixel of `mask` that is not fully
// transparent black; empty for an empty mask.
QRect maskBounds(const QImage& mask);

// The density bucket of a device pixel ratio: 3 above 2.5, 2 above 1.5, else 1.
int densityBucket(double devicePixelRatio);

// The mask of the label for a display's density, below the program's asset
// folder: the density folder's own file, as the masked layer is built in
// that density's pixels (a 1x mask would cover a corner of a 2x layer).
AssetImageService::Asset maskAsset(const QString& assetsRoot, double devicePixelRatio);

// How much an unlocking head swells at progress `p`: 1 + 0.5 f, f = p up to
// one half and 1 − p above; 1 without an unlock.
double swell(std::optional<double> p);

} // namespace DrumHeadLayers
} // namespace kadenzo
