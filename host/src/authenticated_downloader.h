// Downloads one file for the app module with its access token.
//
// The token goes out in the header "Authentication" only to the configured
// API origins, the backend's production and staging addresses (scheme, host
// and port all equal). Only http and https
// addresses are fetched. Redirects are followed by hand, at most
// kMaxRedirects of them, each hop judged on its own origin, so the token
// never reaches another origin; a redirect from https to plain http is
// refused. The body goes straight to disk: into a temporary file beside the
// destination, renamed to it when the whole answer is in and removed on any
// failure. A transfer that stays silent for the inactivity time-out, that
// takes longer than the total time-out, or whose body grows beyond the size
// cap, fails. Anything but a 2xx answer fails. GUI thread only.
//
// Names: the host program keeps the Windows-style names of its window and
// message handling (PascalCase methods), unlike the app's camelCase.
#ifndef KADENZO_AUTHENTICATED_DOWNLOADER_H
#define KADENZO_AUTHENTICATED_DOWNLOADER_H

#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QTemporaryDir>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

namespace kadenzo::host
{

class AuthenticatedDownloader : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDefaultInactivityTimeoutMs = 30000;
    static constexpr int kDefaultTotalTimeoutMs = 10 * 60 * 1000;
    static constexpr qint64 kDefaultMaxBodyBytes = qint64(512) * 1024 * 1024;
    static constexpr int kMaxRedirects = 5;

    // `error` is empty when the whole body is in the destination file, else
    // says why there is none.
    using Completion = std::function<void(const QString& error)>;
    using BytesCompletion = std::function<void(const std::optional<QByteArray>& body)>;

    explicit AuthenticatedDownloader(const QList<QUrl>& apiBases, QObject* parent = nullptr);

    const QList<QUrl>& ApiBases() const { return m_apiBases; }
    void SetInactivityTimeout(int milliseconds) { m_inactivityTimeoutMs = milliseconds; }
    void SetTotalTimeout(int milliseconds) { m_totalTimeoutMs = milliseconds; }
    void SetMaxBodyBytes(qint64 bytes) { m_maxBodyBytes = bytes; }

    // Starts the download into `destination`, whose folder must exist; an
    // earlier file there is replaced only by a complete body. `done` runs
    // once, later, on this thread. `maxBodyBytes` (when positive) caps this
    // download below the downloader's own cap.
    void Download(const QString& url, const QString& token, const QString& destination, Completion done,
                  qint64 maxBodyBytes = 0);
    // The same for the channel's "downloadBinaryFileOnPlatform": the body
    // goes to a file of its own in a private folder (0700, removed with the
    // downloader) and `done` gets its bytes, or none on any failure, whose
    // reason is logged.
    void DownloadBytes(const QString& url, const QString& token, BytesCompletion done);

    static bool IsFetchable(const QUrl& url);
    static bool IsSameOrigin(const QUrl& a, const QUrl& b);
    // False for a step from https down to plain http.
    static bool IsAllowedRedirect(const QUrl& from, const QUrl& to);
    // True when `url` has the origin of one of the API base addresses.
    bool IsApiOrigin(const QUrl& url) const;

private:
    class Job;

    QNetworkAccessManager m_network;
    QList<QUrl> m_apiBases;
    int m_inactivityTimeoutMs = kDefaultInactivityTimeoutMs;
    int m_totalTimeoutMs = kDefaultTotalTimeoutMs;
    qint64 m_maxBodyBytes = kDefaultMaxBodyBytes;
    std::unique_ptr<QTemporaryDir> m_bytesFolder;
    int m_bytesCount = 0;
};

} // namespace kadenzo::host

#endif
