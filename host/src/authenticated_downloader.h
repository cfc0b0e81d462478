// Downloads one file for the app module with its access token.
//
// The token goes out in the header "Authentication" only to the configured
// API origins, the backend's production and staging addresses (scheme, host
// and port all equal). Only http and https
// addresses are fetched. Redirects are followed by hand, at most
// kMaxRedirects of them, each hop judged on its own origin, so the token
// never reaches another origin. A transfer that stays silent for the
// inactivity time-out, or whose body grows beyond the size cap, fails.
// Anything but a 2xx answer fails. A failure yields no bytes (null).
#ifndef KADENZO_AUTHENTICATED_DOWNLOADER_H
#define KADENZO_AUTHENTICATED_DOWNLOADER_H

#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>
#include <functional>
#include <optional>

namespace kadenzo::host
{

class AuthenticatedDownloader : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDefaultInactivityTimeoutMs = 30000;
    static constexpr qint64 kDefaultMaxBodyBytes = qint64(512) * 1024 * 1024;
    static constexpr int kMaxRedirects = 5;

    using Completion = std::function<void(const std::optional<QByteArray>& body)>;

    explicit AuthenticatedDownloader(const QList<QUrl>& apiBases, QObject* parent = nullptr);

    const QList<QUrl>& ApiBases() const { return m_apiBases; }
    void SetInactivityTimeout(int milliseconds) { m_inactivityTimeoutMs = milliseconds; }
    void SetMaxBodyBytes(qint64 bytes) { m_maxBodyBytes = bytes; }

    // Starts the download; `done` runs once, later, on this thread.
    void Download(const QString& url, const QString& token, Completion done);

    static bool IsFetchable(const QUrl& url);
    static bool IsSameOrigin(const QUrl& a, const QUrl& b);
    // True when `url` has the origin of one of the API base addresses.
    bool IsApiOrigin(const QUrl& url) const;

private:
    class Job;

    QNetworkAccessManager m_network;
    QList<QUrl> m_apiBases;
    int m_inactivityTimeoutMs = kDefaultInactivityTimeoutMs;
    qint64 m_maxBodyBytes = kDefaultMaxBodyBytes;
};

} // namespace kadenzo::host

#endif
