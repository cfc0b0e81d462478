#include "utils/styles/widget_resources.h"

#include "utils/context/app_context.h"
#include "utils/geometry/media_query_extension.h"
#include "utils/images/asset_image_service.h"

namespace kadenzo
{

QImage loadAssetImage(const QString& assetPath, double devicePixelRatio)
{
    return AssetImageService::instance().image(
        {appContext().assetsPath, assetPath, devicePixelRatio, AssetImageService::Density::folder});
}

} // namespace kadenzo
