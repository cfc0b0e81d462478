#pragma once

#include <QByteArray>
#include <QCache>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QMap>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkReply;
class QThreadPool;

namespace kadenzo
{

// The headers a network picture at `url` is requested with: `tokenHeaders`
// (the API client's "Authentication") only when the picture lies on the
// API's own origin, `apiBase` (scheme, host and port alike; a missing port
// is the scheme's default), else none, so that the token never goes to
// another host.
QMap<QByteArray, QByteArray> imageRequestHeaders(const QUrl& url, const QUrl& apiBase,
                                                 const QMap<QString, QString>& tokenHeaders);

// The cache of network pictures (course pictures, album art, drum module
// and profile pictures): one file per URL in its folder, named by a hash of
// the URL, and the decoded pictures in memory. The files are the only
// index: a picture whose file is gone is neither served from memory nor
// from disk. A file younger than 30 days is served without asking the
// network; an older one is handed over at once and fetched again. A failed
// fetch writes nothing, so the next request tries again. Only one request
// per URL is in flight; every caller waiting for it gets the answer.
//
// Threads: used on the thread that created it (the UI thread); files are
// read, decoded and written on the worker pool, never on that thread.
class NetworkImageCache : public QObject
{
public:
    static constexpr int kFreshDays = 30;
    static constexpr qsizetype kDefaultMemoryBudget = qsizetype(64) * 1024 * 1024;

    // `folder` empty keeps nothing on disk; `now` defaults to the system
    // clock, `pool` to the global thread pool.
    explicit NetworkImageCache(QString folder, std::function<QDateTime()> now = {},
                               QThreadPool* pool = nullptr, qsizetype memoryBudget = kDefaultMemoryBudget);
    ~NetworkImageCache() override;

    // The process's cache in mediaCacheRoot() + "/libCachedImageData",
    // created on first use on the UI thread; it lives until the process ends.
    static NetworkImageCache& shared();
    static QString defaultFolder();

    // The picture at `url`, requested with `headers` (see
    // imageRequestHeaders) when it has to be fetched. `done` runs on
    // `receiver`'s thread, never within this call, and not once the
    // receiver has gone: with the picture, possibly twice (an old file's
    // picture first, the fetched one after it), or once with a null image
    // when there is nothing to show.
    void load(const QUrl& url, const QMap<QByteArray, QByteArray>& headers, QObject* receiver,
              std::function<void(const QImage&)> done);

    // Deletes every file of the folder and forgets the decoded pictures.
    void clear();

    QString folder() const { return m_folder; }
    // The file a URL's picture is kept in (empty without a folder).
    QString fileFor(const QUrl& url) const;

private:
    struct Waiter
    {
        QPointer<QObject> receiver;
        std::function<void(const QImage&)> done;
        bool served = false;
    };
    struct Pending
    {
        QList<Waiter> waiters;
        QImage shown; // an old file's picture, handed to later waiters too
        QUrl url;
        QMap<QByteArray, QByteArray> headers;
    };
    struct Kept
    {
        QImage image;
        QDateTime modified;
    };
    struct Read
    {
        QImage image;
        QDateTime modified;
    };

    static QString keyFor(const QUrl& url);
    bool isFresh(const QDateTime& modified) const;
    void readFile(const QString& key);
    void fetch(const QString& key);
    void fetched(const QString& key, QNetworkReply* reply);
    void serve(const QString& key, const QImage& image, bool last);
    void fail(const QString& key);
    static void post(const Waiter& waiter, const QImage& image);
    static void deliver(Waiter& waiter, const QImage& image);

    QString m_folder;
    std::function<QDateTime()> m_now;
    QThreadPool* m_pool;
    QNetworkAccessManager m_network;
    QCache<QString, Kept> m_memory;
    QHash<QString, Pending> m_pending;
};

} // namespace kadenzo
