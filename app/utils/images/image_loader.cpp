#include "utils/images/image_loader.h"

#include "utils/images/scale_folder.h"

#include <QCoreApplication>
#include <QtConcurrent/QtConcurrentRun>

namespace kadenzo
{
namespace
{

QString& assetsFolder()
{
    static QString folder;
    return folder;
}

std::optional<QImage>& drumHeadSlot()
{
    static std::optional<QImage> image;
    return image;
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
    const QString path = assetsRoot() + QLatin1Char('/') + key;
    return QtConcurrent::run(
        [key, path]()
        {
            QImage image(path);
            if (image.isNull())
            {
                throw ImageLoadError(key);
            }
            return image;
        });
}

QFuture<void> ImageLoader::loadDrumHeadImage(const ImageContext& context)
{
    return loadImage(context, QStringLiteral("courses"), QStringLiteral("drum-head-mask.png"))
        .then(QCoreApplication::instance(), [](const QImage& image) { drumHeadSlot() = image; });
}

std::optional<QImage> ImageLoader::drumHeadImage()
{
    return drumHeadSlot();
}

void ImageLoader::clearDrumHeadImage()
{
    drumHeadSlot().reset();
}

} // namespace kadenzo
