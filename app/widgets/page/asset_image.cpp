/*
 * Both functions resolve the path and pixel ratio with `appAsset` and pass the result to the
 * context's image service, which must exist before the first call.
 */
#include "widgets/page/asset_image.h"

#include "utils/context/app_context.h"
#include "utils/images/asset_image_service.h"
#include "utils/styles/widget_resources.h"

namespace kadenzo
{

QPixmap assetPixmap(const QString& assetPath, double devicePixelRatio)
{
    return appContext().images->pixmap(appAsset(assetPath, devicePixelRatio));
}

QPixmap tintedAssetPixmap(const QString& assetPath, double devicePixelRatio, const QColor& color)
{
    return appContext().images->tintedPixmap(appAsset(assetPath, devicePixelRatio), color);
}

} // namespace kadenzo
