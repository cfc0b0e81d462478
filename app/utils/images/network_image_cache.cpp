/*
 * Loads pictures from the network, decodes them near the size they are shown at, and keeps them in
 * memory and, when a folder is set, on disk. A load tries memory, then the file, then the network;
 * a picture that is no longer fresh is handed out at once and fetched again, so one caller can be
 * answered twice. Loads of the same URL and size share one entry in m_pending, which stays until a
 * final serve or a fail removes it. File reads, decoding and storing run on the pool, and the
 * handlers given to whenFinished then update memory and answer the waiters.
 */
#include "utils/images/network_image_cache.h"

#include "services/async_helpers.h"
#include "services/storage/media_cache_root.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMetaObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <utility>

namespace kadenzo
{
namespace
{

// Fills in the scheme's default port, so that an https URL without a port equals the same one with
// 443. Other schemes without a port give -1.
int originPort(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
}

// An empty host matches nothing, not even another empty one, so two URLs without a host do not
// share an origin.
bool sameOrigin(const QUrl& a, const QUrl& b)
{
    return a.isValid() && b.isValid() && !a.host().isEmpty() &&
           a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && originPort(a) == originPort(b);
}

// On the pool: deletes the oldest files of `folder` until those left take
// at most `budget` bytes together.
void trimFolder(const QString& folder, qint64 budget)
{
    struct Entry
    {
        QString path;
        qint64 size;
        QDateTime modified;
    };
    QList<Entry> entries;
    qint64 total = 0;
    // Subfolders are not entered, so their files neither count nor get deleted.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext())
    {
        it.next();
        const QFileInfo info = it.fileInfo();
        entries.append({info.filePath(), info.size(), info.lastModified()});
        total += info.size();
    }
    if (total <= budget)
    {
        return;
    }
    // Oldest first: with three files of 40 bytes and a budget of 100, the total of 120 falls to 80
    // after the oldest goes, and the loop stops.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.modified < b.modified; });
    for (const Entry& entry : entries)
    {
        if (total <= budget)
        {
            break;
        }
        // A file that something else has deleted meanwhile was counted in the total, so its size
        // is taken off as well. One that cannot be deleted stays counted, and the next oldest is
        // tried.
        if (QFile::remove(entry.path) || !QFileInfo::exists(entry.path))
        {
            total -= entry.size;
        }
    }
}

} // namespace

// The token headers go only to the API's own origin; any other URL gets an empty map. fetch also
// reads that emptiness when it chooses the redirect policy.
QMap<QByteArray, QByteArray> imageRequestHeaders(const QUrl& url, const QUrl& apiBase,
                                                 const QMap<QString, QString>& tokenHeaders)
{
    QMap<QByteArray, QByteArray> headers;
    if (!sameOrigin(url, apiBase))
    {
        return headers;
    }
    for (auto it = tokenHeaders.cbegin(); it != tokenHeaders.cend(); ++it)
    {
        headers.insert(it.key().toUtf8(), it.value().toUtf8());
    }
    return headers;
}

// An empty folder turns disk storage off, a missing clock means the current UTC time, and a null
// pool means the global one. The memory budget is in bytes, because entries are inserted with
// their image's byte size as cost.
NetworkImageCache::NetworkImageCache(QString folder, std::function<QDateTime()> now, QThreadPool* pool,
                                     qsizetype memoryBudget, qint64 diskBudget)
    : m_folder(std::move(folder)), m_diskBudget(diskBudget),
      m_now(now ? std::move(now) : [] { return QDateTime::currentDateTimeUtc(); }),
      m_pool(pool ? pool : QThreadPool::globalInstance()), m_memory(memoryBudget)
{
    m_network.setTransferTimeout(30000);
    if (!m_folder.isEmpty())
    {
        // A folder left over beyond the budget shrinks to it.
        QThreadPool::globalInstance()->start([folder = m_folder, diskBudget]()
                                             { trimFolder(folder, diskBudget); });
    }
}

NetworkImageCache::~NetworkImageCache() = default;

QString NetworkImageCache::defaultFolder()
{
    const QString root = mediaCacheRoot();
    return root.isEmpty() ? QString() : root + QStringLiteral("/libCachedImageData");
}

// The hash gives a file name of fixed length, 64 hex digits, without characters a file system
// might refuse. The shown size is not part of it, so all sizes of a picture share one downloaded
// file.
QString NetworkImageCache::fileKeyFor(const QUrl& url)
{
    return QString::fromLatin1(QCryptographicHash::hash(url.toEncoded(), QCryptographicHash::Sha256).toHex());
}

// Memory and pending entries are separate for each size and mode, since each holds pixels decoded
// for that size.
QString NetworkImageCache::keyFor(const QUrl& url, const ShownImageSize& shown)
{
    return fileKeyFor(url) +
           QStringLiteral("@%1x%2/%3").arg(shown.size.width()).arg(shown.size.height()).arg(int(shown.mode));
}

QString NetworkImageCache::fileFor(const QUrl& url) const
{
    return m_folder.isEmpty() ? QString() : m_folder + QLatin1Char('/') + fileKeyFor(url);
}

QSize NetworkImageCache::decodedSize(const QSize& picture, const ShownImageSize& shown)
{
    if (picture.isEmpty())
    {
        return {};
    }
    const QSize fitBox = shown.size.isEmpty() ? QSize(kDefaultSide, kDefaultSide) : shown.size;
    // Covering a 200 by 200 box, a 4000 by 3000 picture becomes 266 by 200, as the division drops
    // the fraction.
    QSize size = picture.scaled(fitBox, shown.size.isEmpty() ? Qt::KeepAspectRatio : shown.mode);
    // A very long picture covering a box would still be huge: it is fitted
    // into the box instead.
    const qint64 area = qint64(size.width()) * size.height();
    // A 10000 by 500 picture covering a 100 by 100 box would become 2000 by 100, which is 200000
    // pixels against a limit of 4 * 10000, so it is fitted to 100 by 5 instead.
    if (area > kMaxPixels || area > 4 * qint64(fitBox.width()) * fitBox.height())
    {
        size = picture.scaled(fitBox, Qt::KeepAspectRatio);
    }
    // A picture is not enlarged beyond its own size, and a side that scaling rounded down to 0
    // becomes 1.
    size = size.boundedTo(picture).expandedTo(QSize(1, 1));
    return size;
}

// The size is read from the header and checked before any pixels are decoded, so an oversized
// picture costs no large allocation. A format whose reader cannot tell the size beforehand gives a
// null image as well.
QImage NetworkImageCache::decode(QIODevice* device, const ShownImageSize& shown)
{
    QImageReader reader(device);
    const QSize picture = reader.size();
    if (!picture.isValid() || picture.isEmpty() || picture.width() > kMaxSide ||
        picture.height() > kMaxSide || qint64(picture.width()) * picture.height() > kMaxPixels)
    {
        return {};
    }
    const QSize size = decodedSize(picture, shown);
    if (size != picture)
    {
        reader.setScaledSize(size);
    }
    QImage image = reader.read();
    if (!image.isNull() && image.size() != size)
    {
        // A reader that ignored the scaled size.
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}

// An invalid time counts as stale. A time ahead of the clock gives a negative age and so counts as
// fresh.
bool NetworkImageCache::isFresh(const QDateTime& modified) const
{
    return modified.isValid() && modified.secsTo(m_now()) < qint64(kFreshDays) * 24 * 60 * 60;
}

void NetworkImageCache::post(const Waiter& waiter, const QImage& image)
{
    if (!waiter.receiver)
    {
        return;
    }
    // The call is queued even on the same thread, so `done` does not run inside load or while
    // serve walks the waiters. If the receiver is destroyed first, the call is dropped.
    QMetaObject::invokeMethod(
        waiter.receiver.data(), [done = waiter.done, image]() { done(image); }, Qt::QueuedConnection);
}

void NetworkImageCache::deliver(Waiter& waiter, const QImage& image)
{
    // Remembered so that a later failure does not replace the picture already delivered with a
    // null one.
    waiter.served = true;
    post(waiter, image);
}

void NetworkImageCache::load(const QUrl& url, const QMap<QByteArray, QByteArray>& headers, QObject* receiver,
                             std::function<void(const QImage&)> done, const ShownImageSize& shown)
{
    const QString key = keyFor(url, shown);
    Waiter waiter{receiver, std::move(done)};
    // A load that joins an entry uses the request already under way; its own headers are not used.
    // If an older picture has been shown to the others, it gets that one at once.
    if (auto it = m_pending.find(key); it != m_pending.end())
    {
        if (!it->shown.isNull())
        {
            deliver(waiter, it->shown);
        }
        it->waiters.append(std::move(waiter));
        return;
    }
    if (const Kept* kept = m_memory.object(key))
    {
        // Only while its file is the one it was read from: a cleared folder
        // serves nothing.
        const QFileInfo file(fileFor(url));
        if (m_folder.isEmpty() || (file.exists() && file.lastModified() == kept->modified))
        {
            deliver(waiter, kept->image);
            // Without a folder there is no file time to judge by, so a picture in memory is served
            // for as long as it stays there.
            if (m_folder.isEmpty() || isFresh(kept->modified))
            {
                return;
            }
            Pending& pending = m_pending[key];
            // Kept in the entry so that loads joining during the refresh are answered at once too.
            // The waiter is appended already marked as served, because deliver ran before the
            // move.
            pending.shown = kept->image;
            pending.url = url;
            pending.headers = headers;
            pending.size = shown;
            pending.waiters.append(std::move(waiter));
            fetch(key);
            return;
        }
        // The file is gone or was replaced since this picture was decoded, so the load starts over
        // from the disk.
        m_memory.remove(key);
    }
    Pending& pending = m_pending[key];
    pending.url = url;
    pending.headers = headers;
    pending.size = shown;
    pending.waiters.append(std::move(waiter));
    if (m_folder.isEmpty())
    {
        fetch(key);
        return;
    }
    readFile(key);
}

void NetworkImageCache::readFile(const QString& key)
{
    const Pending& pending = m_pending[key];
    const QString path = fileFor(pending.url);
    // The task gets copies of the path and size, so it touches neither m_pending nor this object
    // from the pool thread.
    QFuture<Read> reading = QtConcurrent::run(m_pool,
                                              [path, shown = pending.size]()
                                              {
                                                  Read read;
                                                  const QFileInfo info(path);
                                                  if (!info.exists())
                                                  {
                                                      return read;
                                                  }
                                                  QFile file(path);
                                                  if (info.size() > kMaxDownloadBytes)
                                                  {
                                                      file.remove(); // kept before there was a bound
                                                      return read;
                                                  }
                                                  // Taken before the file is opened: if the file is
                                                  // replaced in between, the older time will not match
                                                  // in load, and the picture is read again.
                                                  read.modified = info.lastModified();
                                                  if (file.open(QIODevice::ReadOnly))
                                                  {
                                                      read.image = decode(&file, shown);
                                                  }
                                                  return read;
                                              });
    whenFinished(
        this, reading,
        [this, key](Read read)
        {
            if (!m_pending.contains(key))
            {
                return;
            }
            if (!read.image.isNull())
            {
                // The cache owns the new entry and may delete it at once if it exceeds the budget,
                // so the waiters are served from read.image and not from the entry.
                m_memory.insert(key, new Kept{read.image, read.modified}, read.image.sizeInBytes());
                if (isFresh(read.modified))
                {
                    serve(key, read.image, true);
                    return;
                }
                // Stale, so the entry stays pending after this answer and the fetch below
                // refreshes it.
                serve(key, read.image, false);
            }
            // Also reached when the file was missing, too large or could not be decoded.
            fetch(key);
        },
        [this, key](std::exception_ptr) { fetch(key); });
}

void NetworkImageCache::fetch(const QString& key)
{
    const Pending& pending = m_pending[key];
    QNetworkRequest request(pending.url);
    for (auto it = pending.headers.cbegin(); it != pending.headers.cend(); ++it)
    {
        request.setRawHeader(it.key(), it.value());
    }
    // A request that carries credentials follows no redirect off its origin.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         pending.headers.isEmpty() ? QNetworkRequest::NoLessSafeRedirectPolicy
                                                   : QNetworkRequest::SameOriginRedirectPolicy);
    QNetworkReply* reply = m_network.get(request);
    // What the network may hold for us between two reads.
    reply->setReadBufferSize(256 * 1024);
    connect(reply, &QNetworkReply::metaDataChanged, this,
            [this, key, reply]()
            {
                const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
                // When the entry is gone or has just been cut, the call returns true, so
                // m_pending[key] is not reached and cannot create an empty entry.
                if (length.isValid() && !cutIfOver(key, reply, length.toLongLong()))
                {
                    m_pending[key].body.reserve(length.toLongLong());
                }
            });
    connect(reply, &QNetworkReply::readyRead, this, [this, key, reply]() { received(key, reply); });
    connect(reply, &QNetworkReply::finished, this, [this, key, reply]() { fetched(key, reply); });
}

// Returns true when the caller must stop, which includes an entry that is gone or was cut before.
// After true, iterators into m_pending may no longer be valid.
bool NetworkImageCache::cutIfOver(const QString& key, QNetworkReply* reply, qint64 length)
{
    auto it = m_pending.find(key);
    if (it == m_pending.end() || it->overLimit)
    {
        return true;
    }
    if (length <= kMaxDownloadBytes)
    {
        return false;
    }
    // Set before abort, which can emit finished before it returns; fetched then runs inside this
    // call, fails the load and removes the entry.
    it->overLimit = true;
    it->body.clear();
    it->body.squeeze();
    reply->abort();
    return true;
}

void NetworkImageCache::received(const QString& key, QNetworkReply* reply)
{
    auto it = m_pending.find(key);
    if (it == m_pending.end() || it->overLimit)
    {
        reply->readAll();
        return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray chunk = reply->readAll();
    if (status < 200 || status >= 300)
    {
        return; // a redirect's or an error's body is read away
    }
    // Counts the bytes that really arrived, so the bound also holds when the length was not
    // announced or was announced too small.
    if (cutIfOver(key, reply, it->body.size() + chunk.size()))
    {
        return;
    }
    it->body.append(chunk);
}

void NetworkImageCache::fetched(const QString& key, QNetworkReply* reply)
{
    // Deletion waits for the event loop, so the reply can still be read below and every return
    // path is covered.
    reply->deleteLater();
    if (!m_pending.contains(key))
    {
        return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::NoError)
    {
        received(key, reply); // what came with the end
    }
    // Looked up only now, because the call to received above can cut the download.
    auto it = m_pending.find(key);
    if (it == m_pending.end())
    {
        return;
    }
    if (it->overLimit || reply->error() != QNetworkReply::NoError || status < 200 || status >= 300)
    {
        fail(key);
        return;
    }
    // The body leaves the entry, but the entry itself stays while the pool decodes, so new loads
    // of the same key join it instead of downloading again.
    const QByteArray bytes = std::exchange(it->body, {});
    const QString path = fileFor(it->url);
    QFuture<Read> storing = QtConcurrent::run(
        m_pool,
        [bytes, path, shown = it->size, folder = m_folder, budget = m_diskBudget]()
        {
            Read read;
            QBuffer buffer;
            buffer.setData(bytes);
            buffer.open(QIODevice::ReadOnly);
            read.image = decode(&buffer, shown);
            // Data that does not decode is not written to disk. A download larger than the whole
            // disk budget is still shown but not stored.
            if (read.image.isNull() || path.isEmpty() || bytes.size() > budget)
            {
                return read;
            }
            QDir().mkpath(QFileInfo(path).absolutePath());
            // QSaveFile puts the file in place only on commit, so a reader does not meet a
            // half-written picture, and a failed write leaves the previous file.
            QSaveFile file(path);
            if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
            {
                read.modified = QFileInfo(path).lastModified();
                trimFolder(folder, budget);
            }
            return read;
        });
    whenFinished(
        this, storing,
        [this, key](Read read)
        {
            if (read.image.isNull())
            {
                fail(key);
                return;
            }
            // With a folder, a picture enters memory only if its file was written, because load
            // compares the two times and would reject an entry without a file.
            if (read.modified.isValid() || m_folder.isEmpty())
            {
                m_memory.insert(key, new Kept{read.image, read.modified}, read.image.sizeInBytes());
            }
            serve(key, read.image, true);
        },
        [this, key](std::exception_ptr) { fail(key); });
}

// Waiters that were given an older picture are answered again with this one. Unless `last` is set,
// the entry remains and remembers the image for loads that join later.
void NetworkImageCache::serve(const QString& key, const QImage& image, bool last)
{
    auto it = m_pending.find(key);
    if (it == m_pending.end())
    {
        return;
    }
    for (Waiter& waiter : it->waiters)
    {
        deliver(waiter, image);
    }
    if (last)
    {
        m_pending.erase(it);
    }
    else
    {
        it->shown = image;
    }
}

void NetworkImageCache::fail(const QString& key)
{
    // The entry is taken out first, so a later load of the same key starts afresh. Only waiters
    // that have had no picture get the null image; the others keep the older one.
    const Pending pending = m_pending.take(key);
    for (const Waiter& waiter : pending.waiters)
    {
        if (!waiter.served)
        {
            post(waiter, QImage());
        }
    }
}

// Entries in m_pending are left alone, so loads under way still answer their waiters. The files
// are deleted on the calling thread, and subfolders stay.
void NetworkImageCache::clear()
{
    m_memory.clear();
    if (m_folder.isEmpty())
    {
        return;
    }
    QDir folder(m_folder);
    const QStringList files = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : files)
    {
        folder.remove(name);
    }
}

} // namespace kadenzo
