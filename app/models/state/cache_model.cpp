/*
 * Measures and empties a fixed set of folders below the cache root without blocking the UI thread.
 * The static functions `sizeBelow` and `deleteBelow` do the disk work on the pool and touch no
 * member; their results return through a `Completer` to callbacks that update the state and then
 * notify. `clearCache` chains a deletion and a new measurement, and `m_clearing` stays set until
 * both are over. The two flags turn away a second run of the same kind.
 */
#include "models/state/cache_model.h"

#include "services/async_helpers.h"
#include "services/storage/media_cache_root.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QThreadPool>

#include <cmath>
#include <stdexcept>

namespace kadenzo
{

namespace
{
Q_LOGGING_CATEGORY(cacheModelLog, "kadenzo.cache")

constexpr QDir::Filters kEverything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
} // namespace

CacheModel::CacheModel(std::function<QString()> root, QThreadPool* pool, QObject* parent)
    : StateModel(parent), m_root(root ? std::move(root) : std::function<QString()>(mediaCacheRoot)),
      m_pool(pool ? pool : QThreadPool::globalInstance())
{
    // The first measurement starts here, so `isCalculating()` is already true when the constructor
    // returns.
    calculateCacheSize();
}

CacheModel::~CacheModel() = default;

const QStringList& CacheModel::cacheFolders()
{
    static const QStringList folders{QStringLiteral("tooltips"), QStringLiteral("courses"),
                                     QStringLiteral("libCachedImageData"), QStringLiteral("onboarding")};
    return folders;
}

qint64 CacheModel::sizeBelow(const QString& root)
{
    qint64 total = 0;
    for (const QString& name : cacheFolders())
    {
        // A folder that doesn't exist fails `isDir()` and adds nothing.
        const QFileInfo folder(root + QLatin1Char('/') + name);
        // A link in the cache folder's place is not followed either.
        if (folder.isSymLink() || !folder.isDir())
        {
            continue;
        }
        // Without FollowSymlinks the walk does not enter linked folders.
        QDirIterator walk(folder.filePath(), kEverything, QDirIterator::Subdirectories);
        while (walk.hasNext())
        {
            walk.next();
            const QFileInfo entry = walk.fileInfo();
            // `kEverything` also yields folders and links, so only plain files are added. Hidden
            // files count as well.
            if (!entry.isSymLink() && entry.isFile())
            {
                total += entry.size();
            }
        }
    }
    return total;
}

QString CacheModel::deleteBelow(const QString& root)
{
    // Stops at the first folder that resists, so the ones after it in the list are left untouched.
    // A missing folder is passed over and counts as gone.
    for (const QString& name : cacheFolders())
    {
        const QString path = root + QLatin1Char('/') + name;
        const QFileInfo folder(path);
        if (folder.isSymLink())
        {
            // QDir::removeRecursively would empty the link's target.
            if (!QFile::remove(path))
            {
                return path;
            }
        }
        else if (folder.isDir() && !QDir(path).removeRecursively())
        {
            return path;
        }
    }
    return {};
}

QFuture<void> CacheModel::calculateCacheSize()
{
    if (m_calculating)
    {
        // The running measurement stands.
        Completer<void> skipped;
        // The caller gets a finished future at once and can't tell from it when the running
        // measurement ends; `isCalculating()` shows that.
        skipped.complete();
        return skipped.future();
    }
    m_calculating = true;
    notifyListeners();
    const QString root = m_root();
    Completer<qint64> walked;
    if (root.isEmpty())
    {
        // A missing root takes the error path below, which logs it and sets the size to 0, so the
        // returned future still completes normally.
        walked.fail(std::make_exception_ptr(std::runtime_error("the media cache folder was not found")));
    }
    else
    {
        // The task holds copies of the root and the completer, not `this`, so the walk does not
        // depend on the model staying alive.
        m_pool->start([walked, root] { walked.complete(sizeBelow(root)); });
    }
    Completer<void> done;
    whenFinished(
        this, walked.future(),
        [this, done](qint64 size)
        {
            // Size and flag are both set before the notification, so a listener never sees the new
            // size with `isCalculating()` still true.
            m_cacheSize = size;
            m_calculating = false;
            notifyListeners();
            done.complete();
        },
        [this, done](std::exception_ptr error)
        {
            try
            {
                // An `exception_ptr` gives up its text only when it is rethrown and caught.
                std::rethrow_exception(error);
            }
            catch (const std::exception& e)
            {
                qCWarning(cacheModelLog) << "Error calculating cache size:" << e.what();
            }
            m_cacheSize = 0;
            m_calculating = false;
            notifyListeners();
            done.complete();
        });
    return done.future();
}

QString CacheModel::formatCacheSize() const
{
    return formatSize(m_cacheSize);
}

QString CacheModel::formatSize(qint64 bytes)
{
    static const char* const units[] = {"B", "KB", "MB", "GB", "TB"};
    constexpr int kLastUnit = 4;
    // The logarithm below needs a positive number, so zero and negative sizes end here.
    if (bytes < 1)
    {
        return QStringLiteral("0 B");
    }
    const double size = double(bytes);
    // The unit is the whole part of the logarithm to base 1024. For 1048575 bytes that is just
    // under 2, so index 1 (KB) is taken and 1023.999 is rounded to "1024.0 KB". `kLastUnit` keeps
    // the index inside `units`.
    const int index = std::min(kLastUnit, int(std::floor(std::log(size) / std::log(1024.0))));
    return QStringLiteral("%1 %2")
        .arg(size / std::pow(1024.0, index), 0, 'f', 1)
        .arg(QLatin1String(units[index]));
}

QFuture<bool> CacheModel::clearCache()
{
    Completer<bool> result;
    if (m_clearing)
    {
        result.complete(false);
        return result.future();
    }
    m_clearing = true;
    notifyListeners();
    const QString root = m_root();
    Completer<QString> deleted;
    if (root.isEmpty() || !QFileInfo(root).isDir())
    {
        // Without a root folder there is nothing to delete, which counts as success: the empty
        // path leads on to the measurement.
        deleted.complete(QString());
    }
    else
    {
        m_pool->start([deleted, root] { deleted.complete(deleteBelow(root)); });
    }
    // Ends a failed clearing in one place. The flag must fall here too, or each later call would
    // be turned away.
    auto failed = [this, result](const QString& why)
    {
        qCWarning(cacheModelLog).noquote() << "Error clearing cache:" << why;
        m_clearing = false;
        notifyListeners();
        result.complete(false);
    };
    whenFinished(
        this, deleted.future(),
        [this, result, failed](const QString& stuck)
        {
            if (!stuck.isEmpty())
            {
                failed(QStringLiteral("could not delete ") + stuck);
                return;
            }
            whenFinished(
                this, calculateCacheSize(),
                [this, result]
                {
                    m_clearing = false;
                    notifyListeners();
                    result.complete(true);
                },
                [failed](std::exception_ptr) { failed(QStringLiteral("the measurement ended early")); });
        },
        [failed](std::exception_ptr) { failed(QStringLiteral("the deletion ended early")); });
    return result.future();
}

} // namespace kadenzo
