#include "utils/images/network_image_cache.h"

#include "services/async_helpers.h"
#include "services/storage/media_cache_root.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QMetaObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace kadenzo
{
namespace
{

int originPort(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
}

bool sameOrigin(const QUrl& a, const QUrl& b)
{
    return a.isValid() && b.isValid() && !a.host().isEmpty() &&
           a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && originPort(a) == originPort(b);
}

} // namespace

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

NetworkImageCache::NetworkImageCache(QString folder, std::function<QDateTime()> now, QThreadPool* pool,
                                     qsizetype memoryBudget)
    : m_folder(std::move(folder)),
      m_now(now ? std::move(now) : [] { return QDateTime::currentDateTimeUtc(); }),
      m_pool(pool ? pool : QThreadPool::globalInstance()), m_memory(memoryBudget)
{
    m_network.setTransferTimeout(30000);
}

NetworkImageCache::~NetworkImageCache() = default;

NetworkImageCache& NetworkImageCache::shared()
{
    // Never destroyed: decodes on the pool may still finish while the
    // process ends.
    static auto* cache = new NetworkImageCache(defaultFolder());
    return *cache;
}

QString NetworkImageCache::defaultFolder()
{
    const QString root = mediaCacheRoot();
    return root.isEmpty() ? QString() : root + QStringLiteral("/libCachedImageData");
}

QString NetworkImageCache::keyFor(const QUrl& url)
{
    return QString::fromLatin1(QCryptographicHash::hash(url.toEncoded(), QCryptographicHash::Sha256).toHex());
}

QString NetworkImageCache::fileFor(const QUrl& url) const
{
    return m_folder.isEmpty() ? QString() : m_folder + QLatin1Char('/') + keyFor(url);
}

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
    QMetaObject::invokeMethod(
        waiter.receiver.data(), [done = waiter.done, image]() { done(image); }, Qt::QueuedConnection);
}

void NetworkImageCache::deliver(Waiter& waiter, const QImage& image)
{
    waiter.served = true;
    post(waiter, image);
}

void NetworkImageCache::load(const QUrl& url, const QMap<QByteArray, QByteArray>& headers, QObject* receiver,
                             std::function<void(const QImage&)> done)
{
    const QString key = keyFor(url);
    Waiter waiter{receiver, std::move(done)};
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
            if (m_folder.isEmpty() || isFresh(kept->modified))
            {
                return;
            }
            Pending& pending = m_pending[key];
            pending.shown = kept->image;
            pending.url = url;
            pending.headers = headers;
            pending.waiters.append(std::move(waiter));
            fetch(key);
            return;
        }
        m_memory.remove(key);
    }
    Pending& pending = m_pending[key];
    pending.url = url;
    pending.headers = headers;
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
    const QString path = fileFor(m_pending.value(key).url);
    QFuture<Read> reading = QtConcurrent::run(m_pool,
                                              [path]()
                                              {
                                                  Read read;
                                                  const QFileInfo file(path);
                                                  if (file.exists())
                                                  {
                                                      read.modified = file.lastModified();
                                                      read.image = QImageReader(path).read();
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
                m_memory.insert(key, new Kept{read.image, read.modified}, read.image.sizeInBytes());
                if (isFresh(read.modified))
                {
                    serve(key, read.image, true);
                    return;
                }
                serve(key, read.image, false);
            }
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
    connect(reply, &QNetworkReply::finished, this, [this, key, reply]() { fetched(key, reply); });
}

void NetworkImageCache::fetched(const QString& key, QNetworkReply* reply)
{
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300)
    {
        fail(key);
        return;
    }
    const QByteArray bytes = reply->readAll();
    const QString path = fileFor(m_pending.value(key).url);
    QFuture<Read> storing = QtConcurrent::run(m_pool,
                                              [bytes, path]()
                                              {
                                                  Read read;
                                                  read.image = QImage::fromData(bytes);
                                                  if (read.image.isNull() || path.isEmpty())
                                                  {
                                                      return read;
                                                  }
                                                  QDir().mkpath(QFileInfo(path).absolutePath());
                                                  QSaveFile file(path);
                                                  if (file.open(QIODevice::WriteOnly) &&
                                                      file.write(bytes) == bytes.size() && file.commit())
                                                  {
                                                      read.modified = QFileInfo(path).lastModified();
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
            if (read.modified.isValid() || m_folder.isEmpty())
            {
                m_memory.insert(key, new Kept{read.image, read.modified}, read.image.sizeInBytes());
            }
            serve(key, read.image, true);
        },
        [this, key](std::exception_ptr) { fail(key); });
}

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
    const Pending pending = m_pending.take(key);
    for (const Waiter& waiter : pending.waiters)
    {
        if (!waiter.served)
        {
            post(waiter, QImage());
        }
    }
}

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
