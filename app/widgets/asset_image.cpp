/*
 * Loads pictures at the density that fits the screen and keeps them in a cache for the life of the
 * program; the tinted variant starts from the same cached pixmap.
 */
#include "widgets/asset_image.h"

#include "utils/app_context.h"
#include "utils/media_query_extension.h"

#include <QFileInfo>
#include <QHash>
#include <QPainter>

#include <cmath>

namespace kadenzo
{

QPixmap assetPixmap(const QString& assetPath, double devicePixelRatio)
{
    static QHash<QString, QPixmap> cache;
    const QString density = scaleFolder(devicePixelRatio);
    const QString key = density + assetPath;
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
    {
        return *found;
    }
    const QFileInfo file(assetPath);
    const QString folder = appContext().assetsPath + QLatin1Char('/') + file.path() + QLatin1Char('/');
    QPixmap pixmap(folder + density + file.fileName());
    double ratio = density == QStringLiteral("3.0x/") ? 3 : density == QStringLiteral("2.0x/") ? 2 : 1;
    // Without a picture for this density the plain file is used, with one image pixel to each
    // logical pixel.
    if (pixmap.isNull())
    {
        pixmap = QPixmap(folder + file.fileName());
        ratio = 1;
    }
    pixmap.setDevicePixelRatio(ratio);
    // A failed load is not cached, so the next call tries the files again.
    if (!pixmap.isNull())
    {
        cache.insert(key, pixmap);
    }
    return pixmap;
}

QPixmap tintedAssetPixmap(const QString& assetPath, double devicePixelRatio, const QColor& color)
{
    // This copy detaches when painted on, so the cached picture keeps its colours.
    QPixmap pixmap = assetPixmap(assetPath, devicePixelRatio);
    if (pixmap.isNull())
    {
        return pixmap;
    }
    QPainter painter(&pixmap);
    // SourceIn puts the colour in place of the picture's own but keeps its transparency.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRectF(QPointF(0, 0), pixmap.deviceIndependentSize()), color);
    return pixmap;
}

} // namespace kadenzo
