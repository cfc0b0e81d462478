#include "utils/images/asset_image_service.h"

#include "services/async_helpers.h"

#include "utils/images/image_load_error.h"
#include "utils/images/scale_folder.h"

#include <QCache>
#include <QFile>
#include <QImageReader>
#include <QMetaObject>
#include <QMutex>
#include <QPainter>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace kadenzo
{
namespace
{

// Room a kept entry takes besides its pixels (its key, the cache's node),
// so that missing files count against the budget too.
constexpr qsizetype kEntryOverhead = 64;

std::unique_ptr<QIODevice> openAssetFile(const QString& file)
{
    auto device = std::make_unique<QFile>(file);
    if (!device->open(QIODevice::ReadOnly))
    {
        return nullptr;
    }
    return device;
}

// A file to try for an asset, and the device pixel ratio its pixels are at.
struct AssetCandidate
{
    QString file;
    double ratio;
};

int assetCandidates(const AssetImageService::Asset& asset, AssetCandidate (&out)[2])
{
    using Density = AssetImageService::Density;
    const QString root = asset.root + QLatin1Char('/');
    if (asset.density == Density::exact)
    {
        out[0] = {root + asset.path, 1.0};
        return 1;
    }
    const qsizetype slash = asset.path.lastIndexOf(QLatin1Char('/'));
    const QString folder = root + asset.path.left(slash + 1);
    const QString name = asset.path.mid(slash + 1);
    const QString density = scaleFolder(asset.devicePixelRatio);
    if (asset.density == Density::folderOnly)
    {
        out[0] = {folder + density + name, 1.0};
        return 1;
    }
    const double ratio = density.isEmpty() ? 1.0 : density.left(3).toDouble();
    out[0] = {folder + density + name, ratio};
    if (!density.isEmpty())
    {
        out[1] = {folder + name, 1.0};
        return 2;
    }
    return 1;
}

QByteArray missingFileKey(const QString& file)
{
    return QByteArrayLiteral("missing:") + file.toUtf8();
}

// The key of a file's decoded image ("image:") or pixmap ("pixmap:") at a
// ratio and in a format.
QByteArray fileEntryKey(const char* kind, const AssetCandidate& candidate, QImage::Format format)
{
    return QByteArray(kind) + QByteArray::number(int(format)) + '|' + QByteArray::number(candidate.ratio) +
           '|' + candidate.file.toUtf8();
}

} // namespace

qsizetype AssetImageService::Picture::bytes() const
{
    const qsizetype pixmapBytes =
        pixmap.isNull() ? 0 : qsizetype(pixmap.width()) * pixmap.height() * pixmap.depth() / 8;
    return image.sizeInBytes() + pixmapBytes + dataBytes;
}

// The cache and how files are read, shared with the decodes still running
// on the pool.
struct AssetImageService::Store
{
    Store(qsizetype budget, Opener opener) : cache(budget), open(std::move(opener)) {}

    std::optional<Picture> find(const QByteArray& key)
    {
        QMutexLocker lock(&mutex);
        const Picture* found = cache.object(key);
        if (!found)
        {
            return std::nullopt;
        }
        return *found;
    }

    bool insert(const QByteArray& key, Picture picture)
    {
        const qsizetype cost = picture.bytes() + key.size() + kEntryOverhead;
        QMutexLocker lock(&mutex);
        return cache.insert(key, new Picture(std::move(picture)), cost);
    }

    // The one decode: the file's image at the candidate's ratio, in the
    // asset's format; null when it is missing or does not decode.
    QImage read(const AssetCandidate& candidate, QImage::Format format)
    {
        QImage image;
        if (const std::unique_ptr<QIODevice> device = open(candidate.file))
        {
            image = QImageReader(device.get()).read();
        }
        if (image.isNull())
        {
            return image;
        }
        image.setDevicePixelRatio(candidate.ratio);
        if (format != QImage::Format_Invalid && image.format() != format)
        {
            image.convertTo(format);
        }
        return image;
    }

    // The asset's picture: from the first file for its density (falling
    // back as it says) that is not known to be missing, kept as an image or
    // (`asPixmap`) a pixmap; files found missing or broken are remembered.
    // Also gives the key the picture is kept under.
    std::pair<Picture, QByteArray> resolve(const Asset& asset, bool asPixmap)
    {
        AssetCandidate candidates[2];
        const int count = assetCandidates(asset, candidates);
        for (int i = 0; i < count; ++i)
        {
            const QByteArray missing = missingFileKey(candidates[i].file);
            if (find(missing))
            {
                continue;
            }
            const QByteArray imageKey = fileEntryKey("image:", candidates[i], asset.format);
            const QByteArray pixmapKey = fileEntryKey("pixmap:", candidates[i], asset.format);
            const QByteArray& key = asPixmap ? pixmapKey : imageKey;
            if (std::optional<Picture> kept = find(key))
            {
                return {std::move(*kept), key};
            }
            std::optional<Picture> keptImage = asPixmap ? find(imageKey) : std::nullopt;
            Picture picture{keptImage ? keptImage->image : read(candidates[i], asset.format), {}, {}};
            if (picture.image.isNull())
            {
                insert(missing, {});
                continue;
            }
            if (asPixmap)
            {
                // Only the pixmap is kept of a file read for one.
                picture.pixmap = QPixmap::fromImage(picture.image);
                picture.pixmap.setDevicePixelRatio(picture.image.devicePixelRatio());
                picture.image = QImage();
            }
            insert(key, picture);
            return {std::move(picture), key};
        }
        return {};
    }

    // The kept image of the asset's first file not known to be missing;
    // null when that file has not been read.
    QImage kept(const Asset& asset)
    {
        AssetCandidate candidates[2];
        const int count = assetCandidates(asset, candidates);
        for (int i = 0; i < count; ++i)
        {
            if (find(missingFileKey(candidates[i].file)))
            {
                continue;
            }
            const std::optional<Picture> found = find(fileEntryKey("image:", candidates[i], asset.format));
            return found ? found->image : QImage();
        }
        return {};
    }

    QMutex mutex;
    QCache<QByteArray, Picture> cache;
    Opener open;
};

AssetImageService::AssetImageService(qsizetype budgetBytes, Opener open, QThreadPool* pool)
    : m_store(std::make_shared<Store>(budgetBytes, open ? std::move(open) : Opener(&openAssetFile))),
      m_pool(pool ? pool : QThreadPool::globalInstance())
{
}

AssetImageService::~AssetImageService() = default;

QImage AssetImageService::image(const Asset& asset)
{
    return m_store->resolve(asset, false).first.image;
}

QPixmap AssetImageService::pixmap(const Asset& asset)
{
    return m_store->resolve(asset, true).first.pixmap;
}

QPixmap AssetImageService::tintedPixmap(const Asset& asset, const QColor& color)
{
    auto [plain, plainKey] = m_store->resolve(asset, true);
    if (plain.pixmap.isNull())
    {
        return {};
    }
    const QByteArray key =
        QByteArrayLiteral("tint:") + QByteArray::number(color.rgba64(), 16) + '|' + plainKey;
    if (std::optional<Picture> kept = m_store->find(key))
    {
        return kept->pixmap;
    }
    QPixmap pixmap = plain.pixmap;
    {
        QPainter painter(&pixmap);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(QRectF(QPointF(0, 0), pixmap.deviceIndependentSize()), color);
    }
    m_store->insert(key, {{}, pixmap, {}});
    return pixmap;
}

QFuture<QImage> AssetImageService::decode(const Asset& asset)
{
    // A kept image comes through the pool as well, so that it arrives as
    // late as a decoded one would.
    return QtConcurrent::run(m_pool,
                             [store = m_store, asset]() { return store->resolve(asset, false).first.image; });
}

void AssetImageService::load(const Asset& asset, QObject* receiver, std::function<void(const QImage&)> done)
{
    // A watcher of the receiver's hands the image over in its event loop, so
    // `done` never runs inside this call, and goes with the receiver: one
    // that goes first gets nothing, and the pool never touches it.
    whenFinished(
        receiver, decode(asset), [done = std::move(done)](const QImage& image) { done(image); },
        [](std::exception_ptr) {});
}

QFuture<QImage> AssetImageService::loadImage(const Asset& asset)
{
    return finishedHere(decode(asset).then(
        [path = asset.path](const QImage& image)
        {
            if (image.isNull())
            {
                throw ImageLoadError(path);
            }
            return image;
        }));
}

QImage AssetImageService::keptImage(const Asset& asset)
{
    return m_store->kept(asset);
}

std::optional<AssetImageService::Picture> AssetImageService::find(const QByteArray& key)
{
    return m_store->find(key);
}

bool AssetImageService::insert(const QByteArray& key, Picture picture)
{
    return m_store->insert(key, std::move(picture));
}

void AssetImageService::removeStartingWith(const QByteArray& prefix)
{
    QMutexLocker lock(&m_store->mutex);
    const QList<QByteArray> keys = m_store->cache.keys();
    for (const QByteArray& key : keys)
    {
        if (key.startsWith(prefix))
        {
            m_store->cache.remove(key);
        }
    }
}

void AssetImageService::clear()
{
    QMutexLocker lock(&m_store->mutex);
    m_store->cache.clear();
}

qsizetype AssetImageService::budget() const
{
    QMutexLocker lock(&m_store->mutex);
    return m_store->cache.maxCost();
}

qsizetype AssetImageService::bytesUsed() const
{
    QMutexLocker lock(&m_store->mutex);
    return m_store->cache.totalCost();
}

} // namespace kadenzo
