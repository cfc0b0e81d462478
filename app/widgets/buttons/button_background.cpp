#include "widgets/buttons/button_background.h"

#include "utils/context/app_context.h"
#include "utils/images/asset_image_service.h"
#include "widgets/canvas/box_shadow.h"
#include "widgets/canvas/inner_shadow.h"

#include <QPainter>
#include <QRgba64>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace kadenzo
{

namespace
{
// The keys of the composed backgrounds and, in the asset image service, of
// the `selected` style's inner shadows start with these.
constexpr char kBackgroundKeyPrefix[] = "button-background:";
constexpr char kInnerShadowKeyPrefix[] = "button-inner-shadow:";

int& composedBackgrounds()
{
    static int count = 0;
    return count;
}

template <typename T> void appendRaw(QByteArray& key, const T& value)
{
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    key.append(bytes, qsizetype(sizeof(T)));
}

void appendColor(QByteArray& key, const QColor& color)
{
    appendRaw(key, quint64(color.rgba64()));
}

// Everything the composed pixels depend on, in raw bytes.
QByteArray backgroundKey(const QSize& box, const QMargins& margins, const KadenzoButtonLook& look,
                         double shadowRatio, int scale, QPainter::RenderHints hints)
{
    QByteArray key(kBackgroundKeyPrefix);
    appendRaw(key, margins.left());
    appendRaw(key, margins.top());
    appendRaw(key, margins.right());
    appendRaw(key, margins.bottom());
    appendRaw(key, box.width());
    appendRaw(key, box.height());
    appendRaw(key, shadowRatio);
    appendRaw(key, scale);
    appendRaw(key, int(hints));
    appendColor(key, look.background);
    appendRaw(key, look.cornerRadius);
    appendRaw(key, look.innerShadow);
    for (const BoxShadow& shadow : look.shadows)
    {
        appendColor(key, shadow.color);
        appendRaw(key, shadow.offset.x());
        appendRaw(key, shadow.offset.y());
        appendRaw(key, shadow.blurRadius);
    }
    return key;
}

// The `selected` style's fill: the box in its background with the inner
// shadow, at `ratio`.
QPixmap innerShadowPixmap(const QSize& box, const KadenzoButtonLook& look, double ratio)
{
    QByteArray key(kInnerShadowKeyPrefix);
    appendRaw(key, box.width());
    appendRaw(key, box.height());
    appendRaw(key, ratio);
    appendColor(key, look.background);
    appendRaw(key, look.cornerRadius);
    AssetImageService& service = *appContext().images;
    if (std::optional<AssetImageService::Picture> kept = service.find(key))
    {
        return kept->pixmap;
    }
    QImage child(box * ratio, QImage::Format_ARGB32_Premultiplied);
    child.setDevicePixelRatio(ratio);
    child.fill(Qt::transparent);
    {
        QPainter painter(&child);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(look.background);
        painter.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(box)), look.cornerRadius, look.cornerRadius);
    }
    const QImage shaded = InnerShadow::apply(child, kSelectedInnerShadowBlur * ratio,
                                             QColor(0, 0, 0, kSelectedInnerShadowAlpha),
                                             QPointF(0, kSelectedInnerShadowOffsetY * ratio));
    QPixmap pixmap = QPixmap::fromImage(shaded);
    pixmap.setDevicePixelRatio(ratio);
    service.insert(key, {{}, pixmap, {}});
    return pixmap;
}

// The device scale at which a composed sprite copies pixel for pixel: 1 or
// 2, with the box on whole device pixels; 0 elsewhere.
int spriteScale(const QPainter& painter, const QRect& box)
{
    if (painter.opacity() != 1.0 || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
    {
        return 0;
    }
    const QTransform& device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale || device.m11() != device.m22() ||
        (device.m11() != 1.0 && device.m11() != 2.0))
    {
        return 0;
    }
    const QPointF corner = device.map(QPointF(box.topLeft()));
    if (corner.x() != std::floor(corner.x()) || corner.y() != std::floor(corner.y()))
    {
        return 0;
    }
    return int(device.m11());
}

// The parts in the order they are drawn, each drawn on its own.
enum class BackgroundPart
{
    shadows,
    fill,
    border,
};

void paintPart(QPainter& painter, BackgroundPart part, const QRect& box, const KadenzoButtonLook& look,
               double shadowRatio)
{
    switch (part)
    {
    case BackgroundPart::shadows:
        BoxShadowPainter::paint(painter, box, look.cornerRadius, look.shadows, shadowRatio);
        return;
    case BackgroundPart::fill:
        if (look.innerShadow)
        {
            painter.drawPixmap(box.topLeft(), innerShadowPixmap(box.size(), look, shadowRatio));
            return;
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(look.background);
        painter.drawRoundedRect(QRectF(box), look.cornerRadius, look.cornerRadius);
        return;
    case BackgroundPart::border:
        if (look.border)
        {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(*look.border, 1));
            const QRectF inside = QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5);
            painter.drawRoundedRect(inside, look.cornerRadius - 0.5, look.cornerRadius - 0.5);
        }
        return;
    }
}

// A background composed for copying; see composeSprite().
struct Sprite
{
    QPixmap pixmap;            // the bands, at the device scale
    QMargins margins;          // units from a band's edges to the box
    int bandHeight = 0;        // device pixels
    std::vector<QRect> pieces; // what the later bands hold, in a band's device pixels
};

// The largest sprite kept: one larger is drawn part by part instead. The
// sprites are kept by the asset image service under this prefix, within
// its budget.
constexpr qsizetype kLargestSprite = qsizetype(6) * 1024 * 1024;
constexpr char kSpriteKeyPrefix[] = "button-background:";
// The side of the tiles the later bands are copied in, in device pixels
// (even, so a tile lies on whole units at scale 2).
constexpr int kTile = 16;

// A kept sprite: its pixmap is counted against the service's budget, and
// the sprite itself rides along (shared, so finding it copies nothing).
std::shared_ptr<const Sprite> keptSprite(const QByteArray& key)
{
    const std::optional<AssetImageService::Picture> kept = appContext().images->find(key);
    const auto* sprite = kept ? std::any_cast<std::shared_ptr<const Sprite>>(&kept->data) : nullptr;
    return sprite ? *sprite : nullptr;
}

std::shared_ptr<const Sprite> keepSprite(const QByteArray& key, Sprite made)
{
    const qsizetype layoutBytes = qsizetype(sizeof(Sprite) + made.pieces.size() * sizeof(QRect));
    auto sprite = std::make_shared<const Sprite>(std::move(made));
    const bool kept = appContext().images->insert(
        key,
        {{}, sprite->pixmap, QPointF(sprite->margins.left(), sprite->margins.top()), sprite, layoutBytes});
    return kept ? sprite : nullptr;
}

constexpr BackgroundPart kBackgroundParts[] = {BackgroundPart::shadows, BackgroundPart::fill,
                                               BackgroundPart::border};
// The parts the sprites hold. The border is drawn each time on top: a
// 1-pixel pen is stroked a little differently at different whole-pixel
// places, so its pixels copied elsewhere would not be the ones drawn there.
constexpr BackgroundPart kComposedParts[] = {BackgroundPart::shadows, BackgroundPart::fill};

// The parts composed for copying: bands of one image, stacked top to
// bottom and copied one after the other, the first whole, the later ones
// only where they hold a pixel.
//
// Drawing a half-covered part over another half-covered one and copying
// the result rounds differently from drawing both onto the target, so where
// no part covers a pixel fully, the parts that touch it go to the bands one
// by one (the first to the first band, the next to the second, ...) and
// meet only on the target. Where a part covers it fully, what lies below
// does not show, and the first band holds the parts from there up drawn
// together, as the target would get them.
Sprite composeSprite(const QRect& box, const KadenzoButtonLook& look, double shadowRatio, int scale,
                     const QMargins& margins, QPainter::RenderHints hints)
{
    const QSize size = box.marginsAdded(margins).size() * scale;
    const QTransform toSprite(scale, 0, 0, scale, scale * (margins.left() - box.x()),
                              scale * (margins.top() - box.y()));
    const auto blank = [&size]
    {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        return image;
    };
    std::vector<QImage> layers;
    QImage together = blank();
    {
        QPainter all(&together);
        all.setRenderHints(hints);
        all.setTransform(toSprite);
        for (BackgroundPart part : kComposedParts)
        {
            QImage layer = blank();
            QPainter painter(&layer);
            painter.setRenderHints(hints);
            painter.setTransform(toSprite);
            paintPart(painter, part, box, look, shadowRatio);
            paintPart(all, part, box, look, shadowRatio);
            painter.end();
            layers.push_back(std::move(layer));
        }
    }

    std::vector<QImage> bands{together};
    const int layerCount = int(layers.size());
    for (int y = 0; y < size.height(); ++y)
    {
        for (int x = 0; x < size.width(); ++x)
        {
            bool covered = false;
            for (const QImage& layer : layers)
            {
                covered = covered || qAlpha(reinterpret_cast<const QRgb*>(layer.constScanLine(y))[x]) == 255;
            }
            if (covered)
            {
                continue;
            }
            std::size_t band = 0;
            for (int k = 0; k < layerCount; ++k)
            {
                const QRgb pixel = reinterpret_cast<const QRgb*>(layers[std::size_t(k)].constScanLine(y))[x];
                if (pixel == 0 && !(band == 0 && k == layerCount - 1))
                {
                    continue;
                }
                if (band == bands.size())
                {
                    bands.push_back(blank());
                }
                reinterpret_cast<QRgb*>(bands[band].scanLine(y))[x] = pixel;
                ++band;
            }
        }
    }
    Sprite sprite;
    sprite.margins = margins;
    sprite.bandHeight = size.height();
    const int bandCount = int(bands.size());
    QImage stacked(QSize(size.width(), size.height() * bandCount), QImage::Format_ARGB32_Premultiplied);
    {
        QPainter stacker(&stacked);
        stacker.setCompositionMode(QPainter::CompositionMode_Source);
        for (int k = 0; k < bandCount; ++k)
        {
            stacker.drawImage(0, k * size.height(), bands[std::size_t(k)]);
        }
    }
    // The later bands are mostly empty: only their tiles with a pixel are
    // copied, a row of tiles at a time.
    for (int top = 0; top < size.height(); top += kTile)
    {
        for (int left = 0; left < size.width(); left += kTile)
        {
            const QRect tile = QRect(left, top, kTile, kTile).intersected(QRect(QPoint(), size));
            bool used = false;
            for (int k = 1; k < bandCount && !used; ++k)
            {
                for (int y = tile.top(); y <= tile.bottom() && !used; ++y)
                {
                    const QRgb* line = reinterpret_cast<const QRgb*>(bands[std::size_t(k)].constScanLine(y));
                    used = std::any_of(line + tile.left(), line + tile.right() + 1,
                                       [](QRgb p) { return p != 0; });
                }
            }
            if (!used)
            {
                continue;
            }
            if (!sprite.pieces.empty() && sprite.pieces.back().top() == tile.top() &&
                sprite.pieces.back().right() + 1 == tile.left())
            {
                sprite.pieces.back().setRight(tile.right());
            }
            else
            {
                sprite.pieces.push_back(tile);
            }
        }
    }
    sprite.pixmap = QPixmap::fromImage(stacked);
    sprite.pixmap.setDevicePixelRatio(scale);
    return sprite;
}
} // namespace

void ButtonBackground::paintParts(QPainter& painter, const QRect& box, const KadenzoButtonLook& look,
                                  double shadowRatio)
{
    for (BackgroundPart part : kBackgroundParts)
    {
        paintPart(painter, part, box, look, shadowRatio);
    }
}

void ButtonBackground::paint(QPainter& painter, const QRect& box, const KadenzoButtonLook& look,
                             double shadowRatio, const QRect& visible)
{
    const int scale = spriteScale(painter, box);
    if (scale == 0 || box.isEmpty())
    {
        paintParts(painter, box, look, shadowRatio);
        return;
    }
    // Room for the shadows and a pixel of their smoothing, as far as they
    // can show; the box lies whole units in, so each part lands on the same
    // device pixels as when drawn straight onto the painter.
    const int reach = shadowReach(look.shadows) + 1;
    const QMargins margins(std::clamp(box.left() - visible.left(), 0, reach),
                           std::clamp(box.top() - visible.top(), 0, reach),
                           std::clamp(visible.right() - box.right(), 0, reach),
                           std::clamp(visible.bottom() - box.bottom(), 0, reach));
    const QByteArray key = kSpriteKeyPrefix + backgroundKey(box.size(), margins, look, shadowRatio, scale,
                                                            painter.renderHints());
    std::shared_ptr<const Sprite> sprite = keptSprite(key);
    if (!sprite)
    {
        // Two bands at most (shadows and fill); one too large to keep beside
        // a few others is drawn part by part instead.
        const QSize size = box.marginsAdded(margins).size() * scale;
        if (qsizetype(size.width()) * size.height() * 4 * 2 > kLargestSprite)
        {
            paintParts(painter, box, look, shadowRatio);
            return;
        }
        sprite =
            keepSprite(key, composeSprite(box, look, shadowRatio, scale, margins, painter.renderHints()));
        ++composedBackgrounds();
        if (!sprite)
        {
            paintParts(painter, box, look, shadowRatio);
            return;
        }
    }
    const QPointF corner = QPointF(box.topLeft()) - QPointF(sprite->margins.left(), sprite->margins.top());
    const double unit = 1.0 / scale;
    const QRectF band(0, 0, sprite->pixmap.width(), sprite->bandHeight);
    painter.drawPixmap(QRectF(corner, band.size() * unit), sprite->pixmap, band);
    for (int top = sprite->bandHeight; top < sprite->pixmap.height(); top += sprite->bandHeight)
    {
        for (const QRect& piece : sprite->pieces)
        {
            painter.drawPixmap(QRectF(corner + QPointF(piece.topLeft()) * unit, QSizeF(piece.size()) * unit),
                               sprite->pixmap, QRectF(piece.translated(0, top)));
        }
    }
    paintPart(painter, BackgroundPart::border, box, look, shadowRatio);
}

int ButtonBackground::composeCount()
{
    return composedBackgrounds();
}

void ButtonBackground::clearCache()
{
    appContext().images->removeStartingWith(kSpriteKeyPrefix);
    appContext().images->removeStartingWith(kInnerShadowKeyPrefix);
}

} // namespace kadenzo
