/*
 * Binds asset requests to the app context, which supplies both the asset folder and the image
 * service, so callers pass only a relative path and a pixel ratio.
 */
#include "utils/styles/widget_resources.h"

#include "utils/context/app_context.h"
#include "utils/images/asset_image_service.h"

namespace kadenzo
{

AssetImageService::Asset appAsset(const QString& path, double devicePixelRatio, QImage::Format format)
{
    return {appContext().assetsPath, path, devicePixelRatio, AssetImageService::Density::folderOrBase,
            format};
}

QImage loadAssetImage(const QString& assetPath, double devicePixelRatio)
{
    return appContext().images->image(appAsset(assetPath, devicePixelRatio));
}

} // namespace kadenzo
