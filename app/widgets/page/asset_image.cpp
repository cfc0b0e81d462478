#include "widgets/page/asset_image.h"

#include "utils/images/asset_image_service.h"
#include "utils/styles/widget_resources.h"

namespace kadenzo
{

QPixmap assetPixmap(const QString& assetPath, double devicePixelRatio)
{
    return AssetImageService::instance().pixmap(appAsset(assetPath, devicePixelRatio));
}

QPixmap tintedAssetPixmap(const QString& assetPath, double devicePixelRatio, const QColor& color)
{
    return AssetImageService::instance().tintedPixmap(appAsset(assetPath, devicePixelRatio), color);
}

} // namespace kadenzo
