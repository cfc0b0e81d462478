#include "authenticated_downloader.h"

#include <QDir>
#include <QFile>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>

#include <algorithm>

namespace kadenzo::host
{

namespace
{

int DefaultPort(const QString& scheme)
{
    return scheme == QStringLiteral("https") ? 443 : scheme == QStringLiteral("http") ? 80 : -1;
}

bool IsRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace

// One download: its hops, its timers and its file, until it answers.
class AuthenticatedDownloader::Job : public QObject
{
public:
    Job(AuthenticatedDownloader* owner, const QString& token, const QString& destination, Completion done,
        qint64 maxBodyBytes)
        : QObject(owner), m_owner(owner), m_token(token), m_done(std::move(done)), m_file(destination),
          m_maxBodyBytes(maxBodyBytes > 0 ? std::min(maxBodyBytes, owner->m_maxBodyBytes)
                                          : owner->m_maxBodyBytes)
    {
        m_silence.setSingleShot(true);
        m_silence.setInterval(owner->m_inactivityTimeoutMs);
        connect(&m_silence, &QTimer::timeout, this,
                [this]() { Finish(QStringLiteral("no data for %1 ms").arg(m_silence.interval())); });
        m_deadline.setSingleShot(true);
        connect(&m_deadline, &QTimer::timeout, this,
                [this]() { Finish(QStringLiteral("not done within %1 ms").arg(m_deadline.interval())); });
        m_deadline.start(owner->m_totalTimeoutMs);
    }

    void Start(const QUrl& url)
    {
        if (!IsFetchable(url))
        {
            // Answer later, as every download does.
            QTimer::singleShot(0, this, [this]() { Finish(QStringLiteral("not an http or https address")); });
            return;
        }
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        const bool headerSafe = !m_token.contains(QLatin1Char('\r')) &&
                                !m_token.contains(QLatin1Char('\n')) && !m_token.contains(QChar(0));
        if (headerSafe && m_owner->IsApiOrigin(url))
        {
            request.setRawHeader("Authentication", m_token.toUtf8());
        }
        m_reply = m_owner->m_network.get(request);
        m_reply->setReadBufferSize(kReadBufferBytes);
        m_url = url;
        connect(m_reply, &QNetworkReply::readyRead, this, &Job::Read);
        connect(m_reply, &QNetworkReply::downloadProgress, this, [this]() { m_silence.start(); });
        connect(m_reply, &QNetworkReply::metaDataChanged, this,
                [this]()
                {
                    m_silence.start();
                    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
                    if (length.isValid() && length.toLongLong() > m_maxBodyBytes)
                    {
                        Finish(TooLarge());
                    }
                });
        connect(m_reply, &QNetworkReply::finished, this, &Job::Finished);
        m_silence.start();
    }

private:
    // What the network may hold for us between two reads.
    static constexpr qint64 kReadBufferBytes = 1024 * 1024;

    bool IsSuccess() const
    {
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        return status >= 200 && status <= 299;
    }

    QString TooLarge() const
    {
        return QStringLiteral("the body is larger than %1 bytes").arg(m_maxBodyBytes);
    }

    // Only a 2xx answer's body reaches the file; any other is read away.
    void Read()
    {
        m_silence.start();
        const QByteArray chunk = m_reply->readAll();
        if (!IsSuccess())
        {
            return;
        }
        if (!OpenFile())
        {
            return;
        }
        m_written += chunk.size();
        if (m_written > m_maxBodyBytes)
        {
            Finish(TooLarge());
            return;
        }
        if (m_file.write(chunk) != chunk.size())
        {
            Finish(QStringLiteral("can't write %1: %2").arg(m_file.fileName(), m_file.errorString()));
        }
    }

    bool OpenFile()
    {
        if (!m_file.isOpen() && !m_file.open(QIODevice::WriteOnly))
        {
            Finish(QStringLiteral("can't create %1: %2").arg(m_file.fileName(), m_file.errorString()));
            return false;
        }
        return true;
    }

    void Finished()
    {
        if (m_answered)
        {
            return;
        }
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray location = m_reply->rawHeader("Location");
        const QNetworkReply::NetworkError error = m_reply->error();
        if (IsRedirect(status) && !location.isEmpty())
        {
            m_reply->disconnect(this);
            m_reply->deleteLater();
            m_reply = nullptr;
            const QUrl next = m_url.resolved(QUrl::fromEncoded(location));
            if (++m_redirects > kMaxRedirects)
            {
                Finish(QStringLiteral("more than %1 redirects").arg(kMaxRedirects));
            }
            else if (!IsAllowedRedirect(m_url, next))
            {
                Finish(QStringLiteral("refused the redirect from https to plain http"));
            }
            else
            {
                Start(next);
            }
            return;
        }
        if (status != 0 && !IsSuccess())
        {
            Finish(QStringLiteral("the server answered %1").arg(status));
            return;
        }
        if (error != QNetworkReply::NoError)
        {
            Finish(m_reply->errorString());
            return;
        }
        Read();
        if (m_answered || !OpenFile())
        {
            return;
        }
        if (!m_file.commit())
        {
            Finish(QStringLiteral("can't write %1: %2").arg(m_file.fileName(), m_file.errorString()));
            return;
        }
        Finish(QString());
    }

    void Finish(const QString& error)
    {
        if (m_answered)
        {
            return;
        }
        m_answered = true;
        m_silence.stop();
        m_deadline.stop();
        if (m_reply)
        {
            m_reply->disconnect(this);
            m_reply->abort();
            m_reply->deleteLater();
            m_reply = nullptr;
        }
        if (m_file.isOpen())
        {
            // Removes the temporary file; the destination stays as it was.
            m_file.cancelWriting();
            m_file.commit();
        }
        Completion done = std::move(m_done);
        deleteLater();
        if (done)
        {
            done(error);
        }
    }

    AuthenticatedDownloader* m_owner;
    QString m_token;
    Completion m_done;
    QSaveFile m_file;
    QTimer m_silence;
    QTimer m_deadline;
    QPointer<QNetworkReply> m_reply;
    QUrl m_url;
    qint64 m_maxBodyBytes;
    qint64 m_written = 0;
    int m_redirects = 0;
    bool m_answered = false;
};

AuthenticatedDownloader::AuthenticatedDownloader(const QList<QUrl>& apiBases, QObject* parent)
    : QObject(parent), m_apiBases(apiBases)
{
    m_network.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

void AuthenticatedDownloader::Download(const QString& url, const QString& token, const QString& destination,
                                       Completion done, qint64 maxBodyBytes)
{
    auto* job = new Job(this, token, destination, std::move(done), maxBodyBytes);
    job->Start(QUrl(url, QUrl::StrictMode));
}

void AuthenticatedDownloader::DownloadBytes(const QString& url, const QString& token, BytesCompletion done)
{
    if (!m_bytesFolder)
    {
        m_bytesFolder = std::make_unique<QTemporaryDir>(
            QDir(QDir::tempPath()).filePath(QStringLiteral("kadenzo-downloads-XXXXXX")));
    }
    const QString where = QUrl(url).adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery).toDisplayString();
    if (!m_bytesFolder->isValid())
    {
        qWarning().noquote() << "Download of" << where << "failed: no folder for it";
        QTimer::singleShot(0, this, [done = std::move(done)]() { done(std::nullopt); });
        return;
    }
    const QString destination = m_bytesFolder->filePath(QStringLiteral("download-%1").arg(++m_bytesCount));
    Download(url, token, destination,
             [done = std::move(done), where, destination](const QString& error)
             {
                 QFile file(destination);
                 if (!error.isEmpty() || !file.open(QIODevice::ReadOnly))
                 {
                     qWarning().noquote() << "Download of" << where
                                          << "failed:" << (error.isEmpty() ? file.errorString() : error);
                     file.remove();
                     done(std::nullopt);
                     return;
                 }
                 const QByteArray body = file.readAll();
                 file.remove();
                 done(body);
             });
}

bool AuthenticatedDownloader::IsAllowedRedirect(const QUrl& from, const QUrl& to)
{
    return !(from.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0 &&
             to.scheme().compare(QStringLiteral("http"), Qt::CaseInsensitive) == 0);
}

bool AuthenticatedDownloader::IsFetchable(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QStringLiteral("http") || scheme == QStringLiteral("https"));
}

bool AuthenticatedDownloader::IsApiOrigin(const QUrl& url) const
{
    for (const QUrl& base : m_apiBases)
    {
        if (IsSameOrigin(url, base))
        {
            return true;
        }
    }
    return false;
}

bool AuthenticatedDownloader::IsSameOrigin(const QUrl& a, const QUrl& b)
{
    if (!a.isValid() || !b.isValid() || a.host().isEmpty())
    {
        return false;
    }
    const QString schemeA = a.scheme().toLower();
    const QString schemeB = b.scheme().toLower();
    return schemeA == schemeB && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(DefaultPort(schemeA)) == b.port(DefaultPort(schemeB));
}

} // namespace kadenzo::host
