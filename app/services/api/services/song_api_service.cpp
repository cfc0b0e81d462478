/*
 * Fetches MIDI files, audio tracks and tooltip samples from the backend through the platform
 * bridge and keeps them in a cache folder. A typed getter checks its path or id and describes the
 * file; `fetch` then looks in the cache on the thread pool and, on a miss, has `download` write a
 * side file that keepDownload checks and renames into place. The helpers share the dependencies
 * through a shared_ptr and wait unowned, so a transfer under way does not need the service object.
 * downloadBinaryFile and downloadFile use the bridge without the cache.
 */
#include "services/api/services/song_api_service.h"

#include "services/api/api_client.h"
#include "services/async_helpers.h"
#include "services/kadenzo_interop_sender.h"
#include "services/storage/credential_store.h"
#include "services/storage/media_cache_root.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdio>

namespace kadenzo
{
namespace
{

// Selects the opening bytes that looksLike demands of a file, both when it is read from the cache
// and when it has just been downloaded.
enum class FileKind
{
    midi,
    audio,
};

// When readCached may use a file that is already on disk. Even `always` holds only for a file that
// passes looksLike.
enum class Reuse
{
    never,      // always downloaded again
    whileFresh, // up to kMaxTrackAgeDays whole days old
    always,
};

// One cacheable file. Both `folder` and `remotePath` begin with "/", because the remote path is
// appended to the base address without a separator. The two names differ: "vocals.mp3" on disk
// comes from ".../vocals" on the server.
struct MediaFile
{
    QString folder;     // below the root, "/courses/1/chapters/2"
    QString name;       // "instruments.mp3"
    QString remotePath; // after the API base address
    FileKind kind;
    Reuse reuse;
    qint64 maxBytes; // a longer download fails
};

using SharedDependencies = std::shared_ptr<const SongApiService::Dependencies>;

// Null when no provider is set or the provider has no bridge. The callers ask only once the token
// has arrived, so no bridge pointer is held across that wait.
KadenzoInteropSender* sender(const SharedDependencies& dependencies)
{
    return dependencies->sender ? dependencies->sender() : nullptr;
}

// A download without the bridge: it fails as any failed download does.
std::exception_ptr noBridge()
{
    return std::make_exception_ptr(SongMediaError(SongMediaError::downloadFailedMessage()));
}

// `path` (from "/") on the backend.
QString backendAddress(const SharedDependencies& dependencies, const QString& path)
{
    // Trailing slashes are cut because `path` brings its own: a base ending in "api//" and the
    // path "/courses/1" join to "api/courses/1". Without a provider the base is empty.
    QString base = (dependencies->baseUrl ? dependencies->baseUrl() : QUrl()).toString();
    while (base.endsWith(QLatin1Char('/')))
    {
        base.chop(1);
    }
    return base + path;
}

// Without a provider the token is an empty string, not a failure, so the download still goes
// ahead.
QFuture<QString> accessToken(const SharedDependencies& dependencies)
{
    return dependencies->accessToken ? dependencies->accessToken() : QtFuture::makeReadyFuture(QString());
}

QString cacheRoot(const SharedDependencies& dependencies)
{
    return dependencies->cacheRoot ? dependencies->cacheRoot() : mediaCacheRoot();
}

QDateTime now(const SharedDependencies& dependencies)
{
    return dependencies->now ? dependencies->now() : QDateTime::currentDateTimeUtc();
}

// A server's error page or a cut-off transfer must not be cached or played.
bool looksLike(FileKind kind, const QByteArray& bytes)
{
    // For audio, the bytes FF FB pass because FB & E0 is E0, while FF 1B fail because 1B & E0 is
    // 0. Empty input fails for both kinds.
    if (kind == FileKind::midi)
    {
        return bytes.startsWith("MThd");
    }
    // An ID3 tag, or the sync word of an MPEG audio frame.
    return bytes.startsWith("ID3") ||
           (bytes.size() >= 2 && quint8(bytes.at(0)) == 0xFF && (quint8(bytes.at(1)) & 0xE0) == 0xE0);
}

template <typename T> QFuture<T> fail(const QString& message)
{
    return failedFuture<T>(std::make_exception_ptr(SongMediaError(message)));
}

// Below the root, never outside it.
QString folderBelow(const QString& root, const QString& path)
{
    // cleanPath resolves ".." in the text before the comparison. With the root "/data", the path
    // "/../data2" becomes "/data2"; it begins with "/data" but not with "/data/", so the result is
    // empty. The root must itself be in clean form without a trailing slash, or nothing matches.
    const QString folder = QDir::cleanPath(root + QLatin1Char('/') + path);
    return folder == root || folder.startsWith(root + QLatin1Char('/')) ? folder : QString();
}

QString makeFolder(const QString& root, const QString& path)
{
    const QString folder = folderBelow(root, path);
    // mkpath also succeeds for a folder that exists, so repeated calls do no harm. The callers run
    // this inside QtConcurrent::run, where the throw becomes the failure of the future.
    if (folder.isEmpty() || !QDir().mkpath(folder))
    {
        throw SongMediaError(QStringLiteral("Can't create the media folder"));
    }
    return folder;
}

// On the thread pool: the cached bytes, or none when they are to be downloaded.
std::optional<QByteArray> readCached(const QString& root, const MediaFile& file, const QDateTime& at)
{
    // The folder is made before anything is decided, even for Reuse::never, because on a miss
    // `fetch` downloads straight into it.
    const QString path = makeFolder(root, file.folder) + QLatin1Char('/') + file.name;
    const QFileInfo info(path);
    if (file.reuse == Reuse::never || !info.exists())
    {
        return std::nullopt;
    }
    if (file.reuse == Reuse::whileFresh)
    {
        const qint64 days = info.lastModified().secsTo(at) / 86400; // whole days, truncated
        // The limit itself still counts as fresh. 86399 seconds are 0 days and 86400 are 1, so a
        // track is replaced only once kMaxTrackAgeDays + 1 full days have passed. A file dated in
        // the future gives zero or a negative count and is reused.
        if (days > SongApiService::kMaxTrackAgeDays)
        {
            return std::nullopt;
        }
    }
    QFile cached(path);
    if (!cached.open(QIODevice::ReadOnly))
    {
        // A file that exists but can't be opened is a failure, not a miss: no download is tried.
        throw SongMediaError(QStringLiteral("Can't read the cached song file"));
    }
    QByteArray bytes = cached.readAll();
    if (!looksLike(file.kind, bytes))
    {
        return std::nullopt; // damaged: fetched again and replaced
    }
    return bytes;
}

// On the thread pool: the downloaded file `part` becomes the cached file
// when it is what it should be, else it is removed; its bytes.
QByteArray keepDownload(const QString& part, const QString& destination, FileKind kind)
{
    QFile downloaded(part);
    QByteArray bytes;
    // A file that can't be opened leaves `bytes` empty, which looksLike refuses, so this case ends
    // as a failed download without a branch of its own.
    if (downloaded.open(QIODevice::ReadOnly))
    {
        bytes = downloaded.readAll();
        // Closed before the removal or the rename, since some platforms refuse both on an open
        // file.
        downloaded.close();
    }
    if (!looksLike(kind, bytes))
    {
        // Only the side file goes; an earlier file at `destination` is left as it was.
        QFile::remove(part);
        throw SongMediaError(SongMediaError::downloadFailedMessage());
    }
    // rename() replaces an earlier file in one step.
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(destination).constData()) != 0)
    {
        QFile::remove(part);
        throw SongMediaError(QStringLiteral("Can't write the song file"));
    }
    return bytes;
}

// One file from the backend through the host into `destination`.
QFuture<void> download(const SharedDependencies& dependencies, const QString& path,
                       const QString& destination, qint64 maxBytes)
{
    const QString address = backendAddress(dependencies, path);
    Completer<void> result;
    whenFinished(
        unowned, accessToken(dependencies),
        [dependencies, result, address, destination, maxBytes](const QString& token)
        {
            KadenzoInteropSender* native = sender(dependencies);
            if (!native)
            {
                result.fail(noBridge());
                return;
            }
            whenFinished(
                unowned, native->downloadFileOnPlatform(address, token, destination, maxBytes),
                [result](bool whole)
                {
                    // A transfer that ends without a whole file is reported by flag, not by error.
                    // It becomes the same failure that a missing bridge gives.
                    if (whole)
                    {
                        result.complete();
                        return;
                    }
                    result.fail(
                        std::make_exception_ptr(SongMediaError(SongMediaError::downloadFailedMessage())));
                },
                [result](std::exception_ptr error) { result.fail(error); });
        },
        [result](std::exception_ptr error) { result.fail(error); });
    return result.future();
}

QFuture<QByteArray> fetch(const SharedDependencies& dependencies, const MediaFile& file)
{
    // Read once and captured, so the cache lookup, the side file and the final file all lie below
    // the same root.
    const QString root = cacheRoot(dependencies);
    if (root.isEmpty())
    {
        return fail<QByteArray>(QStringLiteral("No media folder"));
    }
    Completer<QByteArray> result;
    auto failed = [result](std::exception_ptr error) { result.fail(error); };
    // Taken on the calling thread, so the `now` provider is not called from the pool; the worker
    // gets a plain value.
    const QDateTime at = now(dependencies);
    whenFinished(
        unowned, QtConcurrent::run([root, file, at]() { return readCached(root, file, at); }),
        [dependencies, result, failed, root, file](std::optional<QByteArray> cached)
        {
            if (cached)
            {
                result.complete(std::move(*cached));
                return;
            }
            // readCached made the folder.
            const QString destination = folderBelow(root, file.folder) + QLatin1Char('/') + file.name;
            // The side file lies next to its destination, as in "vocals.mp3.download", which keeps
            // the rename within one folder. Until then a partial transfer does not carry the name
            // that readCached looks for.
            const QString part = destination + QStringLiteral(".download");
            whenFinished(
                unowned, download(dependencies, file.remotePath, part, file.maxBytes),
                [result, failed, part, destination, kind = file.kind]()
                {
                    // Reading, checking and renaming are file work, so they go back to the pool.
                    // The result is the bytes read from the side file, with no second read of the
                    // cache.
                    whenFinished(
                        unowned,
                        QtConcurrent::run([part, destination, kind]()
                                          { return keepDownload(part, destination, kind); }),
                        [result](QByteArray bytes) { result.complete(std::move(bytes)); }, failed);
                },
                failed);
        },
        failed);
    return result.future();
}

// Takes ASCII digits only, so a sign, ".." or a further slash is refused. At most 18 digits keep
// each id within a signed 64-bit integer, whose largest value has 19.
bool isChapterPath(const QString& path)
{
    // Anchored at the true end: "$" would also take a path ending in a line break.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("/courses/[0-9]{1,18}/chapters/[0-9]{1,18}")));
    return pattern.match(path).hasMatch();
}

QFuture<QByteArray> track(const SharedDependencies& dependencies, const QString& chapterPath,
                          const QString& name, const QString& remote, qint64 maxBytes)
{
    // Checked first because the path becomes both a cache folder and a part of the address.
    if (!isChapterPath(chapterPath))
    {
        return fail<QByteArray>(QStringLiteral("Not a chapter: %1").arg(chapterPath));
    }
    // For "/courses/1/chapters/2" and the vocals, the file is kept as
    // "/courses/1/chapters/2/vocals.mp3" and fetched from "/courses/1/chapters/2/vocals".
    return fetch(dependencies, {chapterPath, name, chapterPath + QLatin1Char('/') + remote, FileKind::audio,
                                Reuse::whileFresh, maxBytes});
}

} // namespace

SongApiService::SongApiService(Dependencies dependencies)
    : m_dependencies(std::make_shared<const Dependencies>(std::move(dependencies)))
{
}

QFuture<QString> SongApiService::storedAccessToken(CredentialStore& store)
{
    Completer<QString> completer;
    // No stored token gives an empty string, the same value that the accessToken helper gives
    // without a provider, so a guest's download does not fail at this point.
    ApiClient::readAccessToken(store, [completer](std::optional<QString> accessToken)
                               { completer.complete(accessToken.value_or(QString())); });
    return completer.future();
}

std::optional<QString> SongApiService::chapterPath(const QString& courseId, const QString& chapterId)
{
    // The two-argument arg() replaces both markers in one pass, so a "%2" inside courseId is not
    // filled in. The ids are text from the caller, hence the check that follows: "1" and "2" pass,
    // "1/.." gives none.
    const QString path = QStringLiteral("/courses/%1/chapters/%2").arg(courseId, chapterId);
    return isChapterPath(path) ? std::optional<QString>(path) : std::nullopt;
}

// Does not check its result. A negative id makes a path that isChapterPath refuses later, when a
// getter is called with it.
QString SongApiService::chapterPath(std::int64_t courseId, std::int64_t chapterId)
{
    return QStringLiteral("/courses/%1/chapters/%2").arg(courseId).arg(chapterId);
}

QFuture<QByteArray> SongApiService::downloadBinaryFile(const QString& path) const
{
    const QString address = backendAddress(m_dependencies, path);
    Completer<QByteArray> result;
    // The callbacks capture the shared dependencies, not `this`. The bytes are passed on as the
    // bridge delivers them; the check by looksLike belongs to `fetch`.
    whenFinished(
        unowned, accessToken(m_dependencies),
        [result, address, dependencies = m_dependencies](const QString& token)
        {
            KadenzoInteropSender* native = sender(dependencies);
            if (!native)
            {
                result.fail(noBridge());
                return;
            }
            whenFinished(
                unowned, native->downloadBinaryFileOnPlatform(address, token),
                [result](QByteArray bytes) { result.complete(std::move(bytes)); },
                [result](std::exception_ptr error) { result.fail(error); });
        },
        [result](std::exception_ptr error) { result.fail(error); });
    return result.future();
}

QFuture<void> SongApiService::downloadFile(const QString& path, const QString& destination,
                                           qint64 maxBytes) const
{
    // The bridge writes straight to `destination` here; the side file and the rename are added by
    // `fetch`.
    return download(m_dependencies, path, destination, maxBytes);
}

QFuture<QString> SongApiService::getOrCreateDirectory(const QString& path) const
{
    const QString root = cacheRoot(m_dependencies);
    // folderBelow only compares text, so a path outside the root fails at once, with its own
    // message and without disk work. Creating the folder is left to the pool.
    if (root.isEmpty() || folderBelow(root, path).isEmpty())
    {
        return fail<QString>(QStringLiteral("Not a media folder: %1").arg(path));
    }
    return QtConcurrent::run([root, path]() { return makeFolder(root, path); });
}

QFuture<QByteArray> SongApiService::getMidiFile(const QString& chapterPath, int level) const
{
    static const char* const levels[] = {"basic", "moderate", "challenging"};
    // The range check must come before `levels` is indexed: 0 is "basic" and 2 is "challenging".
    if (!isChapterPath(chapterPath) || level < 0 || level > 2)
    {
        return fail<QByteArray>(QStringLiteral("Not a chapter level: %1 %2").arg(chapterPath).arg(level));
    }
    const QString folder = chapterPath + QLatin1Char('/') + QLatin1String(levels[level]);
    // Each level has a folder of its own, since the file name is the same for all three. Level 0
    // of a chapter is fetched from ".../basic/midi" and kept as ".../basic/midi.mid". Reuse::never
    // means that the kept file is replaced by the next download, not read instead of it.
    return fetch(m_dependencies, {folder, QStringLiteral("midi.mid"), folder + QStringLiteral("/midi"),
                                  FileKind::midi, Reuse::never, kMaxMidiBytes});
}

QFuture<QByteArray> SongApiService::getInstrumentalsFile(const QString& chapterPath) const
{
    return track(m_dependencies, chapterPath, QStringLiteral("instruments.mp3"),
                 QStringLiteral("instrumentals"), kMaxTrackBytes);
}

QFuture<QByteArray> SongApiService::getVocalsFile(const QString& chapterPath) const
{
    return track(m_dependencies, chapterPath, QStringLiteral("vocals.mp3"), QStringLiteral("vocals"),
                 kMaxTrackBytes);
}

QFuture<QByteArray> SongApiService::getPreviewFile(const QString& chapterPath) const
{
    // Handled like the full tracks, age limit included, but with a size limit of its own.
    return track(m_dependencies, chapterPath, QStringLiteral("preview.mp3"), QStringLiteral("preview"),
                 kMaxPreviewBytes);
}

QFuture<QByteArray> SongApiService::getTooltip(const QString& tooltipId) const
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]{1,64}")));
    // The id becomes a folder name and a part of the address, so slashes, dots and an empty id are
    // refused before either is built.
    if (!pattern.match(tooltipId).hasMatch())
    {
        return fail<QByteArray>(QStringLiteral("Not a tooltip: %1").arg(tooltipId));
    }
    // Percent-encoding leaves the characters that the pattern allows unchanged, so the folder
    // carries the id as given.
    const QString folder =
        QStringLiteral("/tooltips/") + QString::fromLatin1(QUrl::toPercentEncoding(tooltipId));
    // With Reuse::always the age is not looked at: a sample is downloaded again only when its file
    // is missing or fails looksLike.
    return fetch(m_dependencies, {folder, QStringLiteral("sample.mp3"), folder + QStringLiteral("/sample"),
                                  FileKind::audio, Reuse::always, kMaxTooltipBytes});
}

} // namespace kadenzo
