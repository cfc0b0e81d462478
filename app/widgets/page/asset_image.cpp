#include "widgets/page/asset_image.h"

#include "utils/context/app_context.h"
#include "utils/geometry/media_query_extension.h"
#include "utils/images/asset_image_service.h"
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <cmath>

namespace kadenzo
{
namespace
{

AssetImageService::Asset assetOf(const QString& assetPath, double devicePixelRatio)
{
    return {appContext().assetsPath, assetPath, devicePixelRatio, AssetImageService::Density::folderOrBase};
}

} // namespace

QPixmap assetPixmap(const QString& assetPath, double devicePixelRatio)
{
    return AssetImageService::instance().pixmap(assetOf(assetPath, devicePixelRatio));
}

QPixmap tintedAssetPixmap(const QString& assetPath, double devicePixelRatio, const QColor& color)
{
    return AssetImageService::instance().tintedPixmap(assetOf(assetPath, devicePixelRatio), color);
}

} // namespace kadenzo
