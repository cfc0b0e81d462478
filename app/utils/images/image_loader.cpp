#include "utils/images/image_loader.h"

#include "services/async_helpers.h"

#include "utils/images/asset_image_service.h"
#include "utils/images/scale_folder.h"

#include <QCoreApplication>

namespace kadenzo
{
namespace
{

QString& assetsFolder()
{
    static QString folder;
    return folder;
}

// The drum-head asset last loaded; its image is kept by the service.
std::optional<AssetImageService::Asset>& drumHeadSlot()
{
    static std::optional<AssetImageService::Asset> asset;
    return asset;
}

// Exact, on the density folder's path: the models size these images by
// their pixels (the count-in numbers, the slider thumb, the drum-head
// mask), so they come at ratio 1, and a display without its density's file
// gets a load error rather than a 1x file drawn at the wrong size.
AssetImageService::Asset loaderAsset(const QString& key)
{
    return {ImageLoader::assetsRoot(), key, 1.0, AssetImageService::Density::exact};
}

} // namespace

void ImageLoader::setAssetsRoot(const QString& folder)
{
    assetsFolder() = folder;
}

QString ImageLoader::assetsRoot()
{
    if (assetsFolder().isEmpty())
    {
        // The runtime's layout beside the program.
        return QCoreApplication::applicationDirPath() + QStringLiteral("/data/glintel_assets");
    }
    return assetsFolder();
}

QString ImageLoader::assetKey(double devicePixelRatio, const QString& folder, const QString& file)
{
    return QStringLiteral("assets/images/") + folder + QLatin1Char('/') + scaleFolder(devicePixelRatio) +
           file;
}

QFuture<QImage> ImageLoader::loadImage(const ImageContext& context, const QString& folder,
                                       const QString& file)
{
    const QString key = assetKey(context.devicePixelRatio, folder, file);
    return finishedHere(AssetImageService::instance()
                            .decode(loaderAsset(key))
                            .then(
                                [key](const QImage& image)
                                {
                                    if (image.isNull())
                                    {
                                        throw ImageLoadError(key);
                                    }
                                    return image;
                                }));
}

QFuture<void> ImageLoader::loadDrumHeadImage(const ImageContext& context)
{
    const AssetImageService::Asset asset = loaderAsset(
        assetKey(context.devicePixelRatio, QStringLiteral("courses"), QStringLiteral("drum-head-mask.png")));
    return loadImage(context, QStringLiteral("courses"), QStringLiteral("drum-head-mask.png"))
        .then(QCoreApplication::instance(), [asset](const QImage&) { drumHeadSlot() = asset; });
}

std::optional<QImage> ImageLoader::drumHeadImage()
{
    if (!drumHeadSlot())
    {
        return std::nullopt;
    }
    // Read again should the service have let it go.
    const QImage image = AssetImageService::instance().image(*drumHeadSlot());
    return image.isNull() ? std::nullopt : std::optional<QImage>(image);
}

void ImageLoader::clearDrumHeadImage()
{
    drumHeadSlot().reset();
}

} // namespace kadenzo
