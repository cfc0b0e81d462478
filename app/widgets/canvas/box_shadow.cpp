/*
 * Draws box shadows by blurring them once into a pixmap and stamping that pixmap on later calls. A
 * paint call builds a key from what shapes the picture, asks the asset image service for it, and
 * on a miss renders the shadows and stores the result. The picture extends past the box and
 * carries its own origin, so placing it takes just the box's top left.
 */
#include "widgets/canvas/box_shadow.h"

#include "utils/context/app_context.h"
#include "utils/images/asset_image_service.h"
#include "utils/images/gaussian_blur.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kadenzo
{

namespace
{
// The service's keys of the blurred shadows start with this.
constexpr char kKeyPrefix[] = "box-shadow:";

int& blurs()
{
    // Runs on for the whole process: clearing the cache does not reset it.
    static int count = 0;
    return count;
}

// The box's position is left out, so a moved box reuses its picture. The order of the shadows
// counts, as they are painted over each other.
QByteArray keyOf(const QSizeF& size, double radius, const std::vector<BoxShadow>& shadows, double ratio)
{
    QString key = QStringLiteral("%1x%2r%3d%4").arg(size.width()).arg(size.height()).arg(radius).arg(ratio);
    for (const BoxShadow& shadow : shadows)
    {
        key += QStringLiteral("|%1,%2,%3,%4")
                   .arg(shadow.color.rgba(), 0, 16)
                   .arg(shadow.offset.x())
                   .arg(shadow.offset.y())
                   .arg(shadow.blurRadius);
    }
    return QByteArray(kKeyPrefix) + key.toUtf8();
}

// Room for the largest offset and three sigmas of the largest blur.
double reachOf(const std::vector<BoxShadow>& shadows)
{
    double reach = 1;
    for (const BoxShadow& shadow : shadows)
    {
        reach = std::max(reach, std::max(std::abs(shadow.offset.x()), std::abs(shadow.offset.y())) +
                                    3 * blurSigma(shadow.blurRadius) + 1);
    }
    return reach;
}

// The shadows blurred into a pixmap, and where its top left lies relative
// to the box's.
AssetImageService::Picture render(const QSizeF& size, double radius, const std::vector<BoxShadow>& shadows,
                                  double ratio)
{
    const double reach = reachOf(shadows);
    // A 100 × 40 box with offset (0, 4) and blur radius 10 has a reach of 23.82; at ratio 2 that
    // gives 295 × 175 pixels.
    const QSize pixels = ((size + QSizeF(2 * reach, 2 * reach)) * ratio).toSize();
    QImage result(pixels, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter composer(&result);
    for (const BoxShadow& shadow : shadows)
    {
        // Each shadow needs a layer of its own, because the blur radius may differ from one to the
        // next.
        QImage layer(pixels, QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        {
            QPainter painter(&layer);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(ratio, ratio);
            painter.setPen(Qt::NoPen);
            painter.setBrush(shadow.color);
            painter.drawRoundedRect(QRectF(QPointF(reach, reach) + shadow.offset, size), radius, radius);
        }
        // The layer is in device pixels but the sigma in box units, hence the ratio.
        composer.drawImage(0, 0, gaussianBlur(layer, blurSigma(shadow.blurRadius) * ratio));
    }
    composer.end();
    ++blurs();
    QPixmap pixmap = QPixmap::fromImage(result);
    pixmap.setDevicePixelRatio(ratio);
    return {{}, pixmap, QPointF(-reach, -reach)};
}
} // namespace

double blurSigma(double blurRadius)
{
    // Without the check, the added 0.5 would soften a shadow that has no blur.
    return blurRadius > 0 ? 0.57735 * blurRadius + 0.5 : 0;
}

int shadowMargin(const std::vector<BoxShadow>& shadows)
{
    double margin = 0;
    for (const BoxShadow& shadow : shadows)
    {
        margin = std::max(margin, std::max(std::abs(shadow.offset.x()), std::abs(shadow.offset.y())) +
                                      shadow.blurRadius);
    }
    return int(std::ceil(margin));
}

int shadowReach(const std::vector<BoxShadow>& shadows)
{
    // reachOf() starts at 1 even for an empty list, so that case is answered here.
    return shadows.empty() ? 0 : int(std::ceil(reachOf(shadows)));
}

void BoxShadowPainter::paint(QPainter& painter, const QRectF& box, double radius,
                             const std::vector<BoxShadow>& shadows)
{
    const QTransform& world = painter.worldTransform();
    // The root of the determinant is the mean scale, whatever the rotation or mirroring: 1.5 both
    // ways gives √2.25 = 1.5, and 3 on a device of ratio 2.
    const double scale = std::sqrt(std::abs(world.m11() * world.m22() - world.m12() * world.m21()));
    const double pixelRatio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    // A scale of 0 would ask for a picture without pixels, so the device's ratio stands in.
    paint(painter, box, radius, shadows, scale > 0 ? scale * pixelRatio : pixelRatio);
}

void BoxShadowPainter::paint(QPainter& painter, const QRectF& box, double radius,
                             const std::vector<BoxShadow>& shadows, double devicePixelRatio)
{
    if (shadows.empty() || box.isEmpty())
    {
        return;
    }
    AssetImageService& service = *appContext().images;
    const QByteArray key = keyOf(box.size(), radius, shadows, devicePixelRatio);
    std::optional<AssetImageService::Picture> shadow = service.find(key);
    if (!shadow)
    {
        shadow = render(box.size(), radius, shadows, devicePixelRatio);
        service.insert(key, *shadow);
    }
    painter.drawPixmap(box.topLeft() + shadow->origin, shadow->pixmap);
}

int BoxShadowPainter::blurCount()
{
    return blurs();
}

void BoxShadowPainter::clearCache()
{
    appContext().images->removeStartingWith(kKeyPrefix);
}

} // namespace kadenzo
