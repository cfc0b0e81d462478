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
#include <QSize>
#include <QString>
#include <QUrl>

#include <functional>

class QIODevice;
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

// How a picture is to be shown: `size` in device pixels (the widget's size
// times its device pixel ratio) and how the picture meets it. The picture
// is decoded at `size` scaled by `mode` (never larger than it is); an empty
// size bounds it by kDefaultSide on each side.
struct ShownImageSize
{
    QSize size;
    Qt::AspectRatioMode mode = Qt::KeepAspectRatio;
};

// The cache of network pictures (course pictures, album art, drum module
// and profile pictures): one file per URL in its folder, named by a hash of
// the URL, holding the bytes as they were fetched, and the decoded pictures
// in memory, each at the size it is shown. The files are the only index: a
// picture whose file is gone is neither served from memory nor from disk. A
// file younger than 30 days is served without asking the network; an older
// one is handed over at once and fetched again. A failed fetch writes
// nothing, so the next request tries again. Only one request per URL and
// shown size is in flight; every caller waiting for it gets the answer.
//
// Bounds, whatever the network sends: a picture's body may be at most
// kMaxDownloadBytes (a longer one is cut off as its declared or received
// length passes it, and fails); its pixel size, read from its header, at
// most kMaxPixels and kMaxSide on a side before anything is decoded; the
// files together at most the disk budget (the oldest go first), the decoded
// pictures at most the memory budget.
//
// Threads: used on the thread that created it (the UI thread); files are
// read, decoded and written on the worker pool, never on that thread.
class NetworkImageCache : public QObject
{
public:
    static constexpr int kFreshDays = 30;
    static constexpr qsizetype kDefaultMemoryBudget = qsizetype(64) * 1024 * 1024;
    static constexpr qint64 kDefaultDiskBudget = qint64(64) * 1024 * 1024;
    static constexpr qint64 kMaxDownloadBytes = qint64(8) * 1024 * 1024;
    static constexpr qint64 kMaxPixels = qint64(4096) * 4096;
    static constexpr int kMaxSide = 16384;
    static constexpr int kDefaultSide = 2048;

    // `folder` empty keeps nothing on disk; `now` defaults to the system
    // clock, `pool` to the global thread pool.
    explicit NetworkImageCache(QString folder, std::function<QDateTime()> now = {},
                               QThreadPool* pool = nullptr, qsizetype memoryBudget = kDefaultMemoryBudget,
                               qint64 diskBudget = kDefaultDiskBudget);
    ~NetworkImageCache() override;

    // The app's folder of network pictures: mediaCacheRoot() +
    // "/libCachedImageData" (empty when there is no root).
    static QString defaultFolder();

    // The picture at `url`, requested with `headers` (see
    // imageRequestHeaders) when it has to be fetched, decoded at `shown`.
    // `done` runs on `receiver`'s thread, never within this call, and not
    // once the receiver has gone: with the picture, possibly twice (an old
    // file's picture first, the fetched one after it), or once with a null
    // image when there is nothing to show (no answer, no picture, or one
    // beyond the bounds).
    void load(const QUrl& url, const QMap<QByteArray, QByteArray>& headers, QObject* receiver,
              std::function<void(const QImage&)> done, const ShownImageSize& shown = {});

    // Deletes every file of the folder and forgets the decoded pictures.
    void clear();

    QString folder() const { return m_folder; }
    // The file a URL's picture is kept in (empty without a folder).
    QString fileFor(const QUrl& url) const;

    // The size `picture` is decoded at to be shown at `shown`: never larger
    // than the picture; a picture that would cover the box with more than
    // four times its area is fitted into it instead.
    static QSize decodedSize(const QSize& picture, const ShownImageSize& shown);
    // The picture `device` holds, decoded at `shown`; null when it is none,
    // its pixel size cannot be read or lies beyond the bounds. Any thread.
    static QImage decode(QIODevice* device, const ShownImageSize& shown);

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
        ShownImageSize size;
        QByteArray body; // the answer so far
        bool overLimit = false;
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

    // The file's name of a URL; with the shown size, the key of a decoded
    // picture and of a request in flight.
    static QString fileKeyFor(const QUrl& url);
    static QString keyFor(const QUrl& url, const ShownImageSize& shown);
    bool isFresh(const QDateTime& modified) const;
    void readFile(const QString& key);
    void fetch(const QString& key);
    void received(const QString& key, QNetworkReply* reply);
    bool cutIfOver(const QString& key, QNetworkReply* reply, qint64 length);
    void fetched(const QString& key, QNetworkReply* reply);
    void serve(const QString& key, const QImage& image, bool last);
    void fail(const QString& key);
    static void post(const Waiter& waiter, const QImage& image);
    static void deliver(Waiter& waiter, const QImage& image);

    QString m_folder;
    qint64 m_diskBudget;
    std::function<QDateTime()> m_now;
    QThreadPool* m_pool;
    QNetworkAccessManager m_network;
    QCache<QString, Kept> m_memory;
    QHash<QString, Pending> m_pending;
};

} // namespace kadenzo
