#pragma once

#include <QDateTime>
#include <QException>
#include <QFuture>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace kadenzo
{

class CredentialStore;
class KadenzoInteropSender;

// A song file that could not be had: the download gave nothing, the bytes
// are not what the file should hold, a name was refused, or the cache
// folder could not be read or written.
class SongMediaError : public QException
{
public:
    explicit SongMediaError(QString message) : m_message(std::move(message)) {}
    const QString& message() const { return m_message; }
    void raise() const override { throw *this; }
    SongMediaError* clone() const override { return new SongMediaError(*this); }

    // What every failed download reports, whatever the file.
    static QString downloadFailedMessage() { return QStringLiteral("Can't download song"); }

private:
    QString m_message;
};

// The media of a chapter (its levels' MIDI files, the instrumental, vocal
// and preview tracks) and the glossary tooltips' samples, downloaded by the
// host program with the access token and kept in the media cache root.
// Tracks are reused for 14 whole days, tooltip samples for ever; MIDI files
// are always downloaded again.
//
// The start owns the app's. Called on the UI thread; results arrive on it;
// a download under way when the service goes still ends. Cache reads and
// writes run on the thread pool; downloads go to a file beside the cached
// one, which they replace only once checked.
class SongApiService
{
public:
    // What the service reaches.
    struct Dependencies
    {
        // The bridge's sender; unset or null: every download fails.
        std::function<KadenzoInteropSender*()> sender;
        // The API environment's base address; unset: none.
        std::function<QUrl()> baseUrl;
        // The stored access token, "" for a guest; unset: "".
        std::function<QFuture<QString>()> accessToken;
        std::function<QString()> cacheRoot; // unset: mediaCacheRoot()
        std::function<QDateTime()> now;     // unset: the system clock
    };
    explicit SongApiService(Dependencies dependencies);
    // The access token kept in `store` under the token entry, "" for none.
    static QFuture<QString> storedAccessToken(CredentialStore& store);

    // "/courses/<course id>/chapters/<chapter id>"; none unless both ids are
    // whole numbers.
    static std::optional<QString> chapterPath(const QString& courseId, const QString& chapterId);
    static QString chapterPath(std::int64_t courseId, std::int64_t chapterId);

    // One file from the backend through the host; null bytes when the host
    // had none. A host error fails it.
    QFuture<QByteArray> downloadBinaryFile(const QString& path) const;
    // One file from the backend through the host straight into the file
    // `destination` (its folder exists), never whole in memory; at most
    // `maxBytes`. Anything but the whole body fails it, leaving no file.
    QFuture<void> downloadFile(const QString& path, const QString& destination, qint64 maxBytes) const;
    // The cache folder of `path` (below the root), created when missing.
    QFuture<QString> getOrCreateDirectory(const QString& path) const;

    // `level` 0, 1, 2: basic, moderate, challenging. Always downloaded.
    QFuture<QByteArray> getMidiFile(const QString& chapterPath, int level) const;
    QFuture<QByteArray> getInstrumentalsFile(const QString& chapterPath) const;
    QFuture<QByteArray> getVocalsFile(const QString& chapterPath) const;
    QFuture<QByteArray> getPreviewFile(const QString& chapterPath) const;
    // The sample of a glossary tooltip (id of letters, digits, "_" and "-").
    QFuture<QByteArray> getTooltip(const QString& tooltipId) const;

    // Tracks older than this many whole days are downloaded again.
    static constexpr int kMaxTrackAgeDays = 14;
    // The longest download of each kind: it goes to its file as it arrives,
    // and one beyond its cap fails as soon as its declared or received
    // length passes it.
    static constexpr qint64 kMaxMidiBytes = qint64(4) * 1024 * 1024;
    static constexpr qint64 kMaxTrackBytes = qint64(64) * 1024 * 1024;
    static constexpr qint64 kMaxPreviewBytes = qint64(16) * 1024 * 1024;
    static constexpr qint64 kMaxTooltipBytes = qint64(4) * 1024 * 1024;

private:
    // Shared with the chains under way.
    std::shared_ptr<const Dependencies> m_dependencies;
};

} // namespace kadenzo
