/*
 * Makes the parts of a drum head that depend on its size and resting scale, and keeps them in the
 * shared store so that heads placed alike reuse them. Each maker builds a key, looks it up, and
 * paints and inserts the image on a miss. belowWedge() draws the shadow and takes the grey head
 * from baseLayer(), while unlockingBelowWedge() mixes two finished belowWedge() images into a
 * caller's buffer. The head pixmap's cache key is part of these keys, so another head picture
 * leads to new layers.
 */
#include "widgets/courses/drum_head_placement.h"

#include "utils/images/drum_head_shared_layers.h"
#include "utils/painters/drum_head_clipper.h"
#include "widgets/courses/drum_head_widget.h"
#include "widgets/page/asset_image.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kadenzo
{

namespace
{

const QString kShadow = QStringLiteral("assets/images/courses/drum-head-big-shadow.png");

// `source`'s pixels into `target`, reusing its buffer when it has the same
// size and format.
void copyInto(QImage& target, const QImage& source)
{
    // copy() is deep, so painting on `target` afterwards cannot reach the source, which may be a
    // shared layer.
    if (target.size() != source.size() || target.format() != source.format())
    {
        target = source.copy();
        return;
    }
    // The test above does not compare ratios, so a reused buffer takes the source's ratio here.
    target.setDevicePixelRatio(source.devicePixelRatio());
    const auto bytes = std::size_t(std::min(target.bytesPerLine(), source.bytesPerLine()));
    for (int y = 0; y < source.height(); ++y)
    {
        std::memcpy(target.scanLine(y), source.constScanLine(y), bytes);
    }
}

} // namespace

DrumHeadPlacement::DrumHeadPlacement(QSize size, QPointF centre, double restingScale, double ratio,
                                     DrumHeadSharedLayers& layers)
    : m_size(size), m_centre(centre), m_restingScale(restingScale), m_ratio(ratio), m_layers(layers)
{
}

// The centre is not in the key: it has to follow from the size, as it does for DrumHeadWidget,
// which passes its own middle. Seventeen significant digits keep two different doubles from ending
// up with the same key.
QString DrumHeadPlacement::placementKey() const
{
    return QStringLiteral("%1 %2x%3 %4")
        .arg(m_ratio, 0, 'g', 17)
        .arg(m_size.width())
        .arg(m_size.height())
        .arg(m_restingScale, 0, 'g', 17);
}

QImage DrumHeadPlacement::image() const
{
    // Rounded to whole pixels: 101 by 50 at a ratio of 1.5 gives 152 by 75. With the ratio set on
    // the image, painters on it work in widget units, so the centre needs no scaling.
    QImage image((QSizeF(m_size) * m_ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(m_ratio);
    image.fill(Qt::transparent);
    return image;
}

// The steps act on the art in reverse order: its middle is moved to the origin, scaled there, then
// moved to `centre`. Changing their order would shift the art as the scale changes.
void DrumHeadPlacement::placeArt(QPainter& painter, QPointF centre, double scale)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-DrumHeadWidget::kStackWidth / 2, -DrumHeadWidget::kArtHeight / 2);
}

QImage DrumHeadPlacement::baseLayer(const DrumHeadLayers::ColourRow& row) const
{
    const double ratio = m_ratio;
    // Worked out at the size it is drawn at rest, no larger than the asset.
    const QPixmap head = assetPixmap(kHead, ratio);
    // Share of the asset's size needed for the pixels covered at rest: 200 device pixels from an
    // asset 400 wide gives 0.5. The cap at 1.0 stops enlarging, and the inner max avoids dividing
    // by zero for an empty pixmap.
    const double drawn = std::min(1.0, DrumHeadWidget::kArtWidth * m_restingScale * ratio /
                                           std::max(1.0, double(head.width())));
    const QSize size(std::max(1, int(std::ceil(head.width() * drawn))),
                     std::max(1, int(std::ceil(head.height() * drawn))));
    const QString sourceKey =
        QStringLiteral("source %1x%2 %3").arg(size.width()).arg(size.height()).arg(head.cacheKey());
    const QString key = QStringLiteral("base %1 %2 %3 %4")
                            .arg(row.red, 0, 'g', 17)
                            .arg(row.green, 0, 'g', 17)
                            .arg(row.blue, 0, 'g', 17)
                            .arg(sourceKey);
    if (const std::optional<QImage> found = m_layers.find(key))
    {
        return *found;
    }
    // The scaled head is kept under its own key, without the colours, so another colour row at the
    // same size only has to be greyed.
    std::optional<QImage> source = m_layers.find(sourceKey);
    if (!source)
    {
        source = m_layers.insert(
            sourceKey, head.toImage().scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    return m_layers.insert(key, DrumHeadLayers::greyed(*source, row));
}

QImage DrumHeadPlacement::belowWedge(const DrumHeadLayers::ColourRow& row, bool base) const
{
    const double ratio = m_ratio;
    const QPixmap head = assetPixmap(kHead, ratio);
    const QString key = QStringLiteral("below %1 %2 %3 %4 %5 %6")
                            .arg(placementKey())
                            .arg(int(base))
                            .arg(row.red, 0, 'g', 17)
                            .arg(row.green, 0, 'g', 17)
                            .arg(row.blue, 0, 'g', 17)
                            .arg(head.cacheKey());
    if (const std::optional<QImage> found = m_layers.find(key))
    {
        return *found;
    }
    QImage image = this->image();
    QPainter painter(&image);
    placeArt(painter, m_centre, m_restingScale);
    const QRectF art(0, 0, DrumHeadWidget::kArtWidth, DrumHeadWidget::kArtHeight);
    painter.setOpacity(0.4);
    const QPixmap shadow = assetPixmap(kShadow, ratio);
    painter.drawPixmap(art, shadow, QRectF(shadow.rect()));
    painter.setOpacity(1.0);
    if (base)
    {
        painter.drawImage(art, baseLayer(row));
    }
    // Ended before the image is handed on, because a QImage copied while a painter is active on it
    // is copied in full instead of shared.
    painter.end();
    return m_layers.insert(key, image);
}

void DrumHeadPlacement::unlockingBelowWedge(QImage& target, double progress, bool base) const
{
    const double ratio = m_ratio;
    if (!base)
    {
        // Without the base only the shadow is left, which does not change with progress, so one
        // fixed row serves the whole unlock.
        copyInto(target, belowWedge(DrumHeadLayers::colourRow(true, 0.0), false));
        return;
    }
    // The grey brightens with the unlock: a mix of the two ends, so that no
    // frame scales or greys the head again. Heads at the same moment with
    // other wedges share the mix.
    const double q = progress;
    const QString key = QStringLiteral("below mix %1 %2 %3")
                            .arg(placementKey())
                            .arg(q, 0, 'g', 17)
                            .arg(assetPixmap(kHead, ratio).cacheKey());
    bool found = false;
    QImage& mix = m_layers.passing(key, q, found);
    if (!found)
    {
        // Both ends are ordinary kept layers, so later moments of the unlock find them and only
        // pay for the mix.
        const QImage dark = belowWedge(DrumHeadLayers::colourRow(true, 0.0), true);
        const QImage bright = belowWedge(DrumHeadLayers::colourRow(true, 1.0), true);
        DrumHeadLayers::mixInto(mix, dark, bright, q);
    }
    // Copied because the caller paints the wedge and marks on `target`, while the mix stays as it
    // is for other heads.
    copyInto(target, mix);
}

QImage DrumHeadPlacement::wedge(double fill) const
{
    const double ratio = m_ratio;
    const QPixmap head = assetPixmap(kHead, ratio);
    const QString key =
        QStringLiteral("wedge %1 %2 %3").arg(placementKey()).arg(fill, 0, 'g', 17).arg(head.cacheKey());
    if (const std::optional<QImage> found = m_layers.find(key))
    {
        return *found;
    }
    QImage image = this->image();
    QPainter painter(&image);
    placeArt(painter, m_centre, m_restingScale);
    const QRectF art(0, 0, DrumHeadWidget::kArtWidth, DrumHeadWidget::kArtHeight);
    // Set after placeArt(), so the clipper's path is in the same art units as the head drawn
    // through it.
    painter.setClipPath(DrumHeadClipper(fill).clip(art.size()), Qt::IntersectClip);
    painter.drawPixmap(art, head, QRectF(head.rect()));
    painter.end();
    return m_layers.insert(key, image);
}

} // namespace kadenzo
