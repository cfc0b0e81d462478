#include "authenticated_downloader.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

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

// One download: its hops, its timer and its body, until it answers.
class AuthenticatedDownloader::Job : public QObject
{
public:
    Job(AuthenticatedDownloader* owner, const QString& token, Completion done)
        : QObject(owner), m_owner(owner), m_token(token), m_done(std::move(done))
    {
        m_timer.setSingleShot(true);
        m_timer.setInterval(owner->m_inactivityTimeoutMs);
        connect(&m_timer, &QTimer::timeout, this, [this]() { Finish(std::nullopt); });
    }

    void Start(const QUrl& url)
    {
        if (!IsFetchable(url))
        {
            // Answer later, as every download does.
            QTimer::singleShot(0, this, [this]() { Finish(std::nullopt); });
            return;
        }
        m_body.clear();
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
        m_url = url;
        connect(m_reply, &QNetworkReply::readyRead, this, &Job::Read);
        connect(m_reply, &QNetworkReply::downloadProgress, this, [this]() { m_timer.start(); });
        connect(m_reply, &QNetworkReply::metaDataChanged, this,
                [this]()
                {
                    m_timer.start();
                    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
                    if (length.isValid() && length.toLongLong() > m_owner->m_maxBodyBytes)
                    {
                        Finish(std::nullopt);
                    }
                });
        connect(m_reply, &QNetworkReply::finished, this, &Job::Finished);
        m_timer.start();
    }

private:
    void Read()
    {
        m_timer.start();
        m_body.append(m_reply->readAll());
        if (m_body.size() > m_owner->m_maxBodyBytes)
        {
            Finish(std::nullopt);
        }
    }

    void Finished()
    {
        if (m_answered)
        {
            return;
        }
        m_body.append(m_reply->readAll());
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray location = m_reply->rawHeader("Location");
        const QNetworkReply::NetworkError error = m_reply->error();
        m_reply->deleteLater();
        m_reply = nullptr;
        if (IsRedirect(status) && !location.isEmpty())
        {
            if (++m_redirects > kMaxRedirects)
            {
                Finish(std::nullopt);
                return;
            }
            Start(m_url.resolved(QUrl::fromEncoded(location)));
            return;
        }
        if (error != QNetworkReply::NoError || status < 200 || status > 299 ||
            m_body.size() > m_owner->m_maxBodyBytes)
        {
            Finish(std::nullopt);
            return;
        }
        Finish(m_body);
    }

    void Finish(const std::optional<QByteArray>& body)
    {
        if (m_answered)
        {
            return;
        }
        m_answered = true;
        m_timer.stop();
        if (m_reply)
        {
            m_reply->disconnect(this);
            m_reply->abort();
            m_reply->deleteLater();
            m_reply = nullptr;
        }
        Completion done = std::move(m_done);
        deleteLater();
        if (done)
        {
            done(body);
        }
    }

    AuthenticatedDownloader* m_owner;
    QString m_token;
    Completion m_done;
    QTimer m_timer;
    QPointer<QNetworkReply> m_reply;
    QUrl m_url;
    QByteArray m_body;
    int m_redirects = 0;
    bool m_answered = false;
};

AuthenticatedDownloader::AuthenticatedDownloader(const QList<QUrl>& apiBases, QObject* parent)
    : QObject(parent), m_apiBases(apiBases)
{
    m_network.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

void AuthenticatedDownloader::Download(const QString& url, const QString& token, Completion done)
{
    auto* job = new Job(this, token, std::move(done));
    job->Start(QUrl(url, QUrl::StrictMode));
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
