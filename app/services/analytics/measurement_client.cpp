/*
 * Turns usage events into form-encoded hits and posts them from a queue, one request at a time.
 * sendEvent appends a hit and scheduleSend posts a single deferred call to sendNext, which takes
 * hits from the front of the queue. finishRequest then releases the reply and calls sendNext again
 * until the queue is empty. m_sendScheduled and m_reply together keep a second request from
 * starting. Instances come from open, which settles the client id first because it is built into
 * the tail of each hit.
 */
#include "services/analytics/measurement_client.h"

#include "services/storage/owner_only_file.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QUuid>

namespace kadenzo
{

namespace
{
Q_LOGGING_CATEGORY(lcMeasurement, "kadenzo.analytics")

const QString kClientIdKey = QStringLiteral("clientId");
const QString kEnabledKey = QStringLiteral("enabled");

// Encodes both sides, so a separator or line break inside a value cannot split the pair or the
// hit. Key "k" with value "a&b c" becomes "k=a%26b%20c". The "&" is left out only for the first
// pair.
void appendPair(QByteArray& hit, const QString& key, const QString& value)
{
    if (!hit.isEmpty())
    {
        hit += '&';
    }
    hit += QUrl::toPercentEncoding(key);
    hit += '=';
    hit += QUrl::toPercentEncoding(value);
}

// A missing file, one that cannot be opened, broken JSON and a JSON value that is not an object
// all give the same empty object; callers cannot tell them apart.
QJsonObject readSettings(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
    {
        return {};
    }
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    return document.isObject() ? document.object() : QJsonObject();
}

bool writeSettings(const QString& path, const QJsonObject& settings)
{
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
    // leaves the previous settings in place. An error in the write above commit also makes commit
    // return false, which is why write itself is not checked.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
    {
        return false;
    }
    file.write(QJsonDocument(settings).toJson(QJsonDocument::Compact));
    return file.commit();
}
} // namespace

MeasurementClient::MeasurementClient(const MeasurementSettings& settings, QString clientId, bool enabled,
                                     const QString& applicationName, const QString& applicationVersion)
    : m_baseUrl(settings.url), m_clientId(std::move(clientId)), m_userLanguage(systemUserLanguage()),
      m_enabled(enabled), m_network(new QNetworkAccessManager(this))
{
    // These pairs stay the same for the client's lifetime, so they are encoded once here and not
    // for each event.
    QByteArray tail;
    appendPair(tail, QStringLiteral("an"), applicationName);
    appendPair(tail, QStringLiteral("av"), applicationVersion);
    appendPair(tail, QStringLiteral("ul"), m_userLanguage);
    appendPair(tail, QStringLiteral("v"), QStringLiteral("1"));
    appendPair(tail, QStringLiteral("tid"), settings.trackingId);
    appendPair(tail, QStringLiteral("cid"), m_clientId);
    appendPair(tail, QStringLiteral("t"), QStringLiteral("event"));
    // The leading "&" joins the tail to the event's own pairs; sendEvent puts those first, so the
    // hit is not empty when the tail is added.
    m_envelopeTail = '&' + tail;
}

MeasurementClient::~MeasurementClient()
{
    if (m_reply)
    {
        // abort() emits finished() at once. Without disconnecting first, finishRequest would run
        // during destruction and could post the next request.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

std::unique_ptr<MeasurementClient> MeasurementClient::open(const MeasurementSettings& settings,
                                                           const QString& applicationName,
                                                           const QString& applicationVersion)
{
    if (!settings.canSend() || settings.folder.isEmpty())
    {
        return nullptr;
    }
    makeOwnerOnlyFolder(settings.folder);
    const QString path = QDir(settings.folder).filePath(settingsFileName(applicationName));
    QJsonObject stored = readSettings(path);
    // A value that is missing or not a string reads as empty, so a new id is made in both cases.
    QString clientId = stored.value(kClientIdKey).toString();
    if (clientId.isEmpty())
    {
        // Made once per settings file; an unreadable file counts as empty.
        clientId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // The id goes into the object that was read, so other keys such as "enabled" survive the
        // rewrite.
        stored.insert(kClientIdKey, clientId);
        // An id that could not be stored would be replaced by another at the next start, so no
        // client is made in that case.
        if (!writeSettings(path, stored))
        {
            qCWarning(lcMeasurement) << "Usage events stay off: the settings file" << path
                                     << "cannot be written";
            return nullptr;
        }
    }
    // Only a JSON boolean false switches sending off; a missing key or another type counts as
    // true. The value is read once, so a later edit of the file takes effect at the next open.
    const bool enabled = stored.value(kEnabledKey).toBool(true);
    // std::make_unique cannot reach the private constructor, hence the plain new.
    return std::unique_ptr<MeasurementClient>(
        new MeasurementClient(settings, clientId, enabled, applicationName, applicationVersion));
}

QString MeasurementClient::settingsFileName(const QString& applicationName)
{
    QString name = applicationName;
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    return QLatin1Char('.') + name;
}

QString MeasurementClient::systemUserLanguage()
{
    QString locale;
    // A variable that is set but empty is passed over like an unset one, and the next is tried.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        locale = qEnvironmentVariable(variable);
        if (!locale.isEmpty())
        {
            break;
        }
    }
    if (locale.isEmpty())
    {
        locale = QLocale::system().name();
    }
    const qsizetype dot = locale.indexOf(QLatin1Char('.'));
    if (dot >= 0)
    {
        locale.truncate(dot);
    }
    return locale.replace(QLatin1Char('_'), QLatin1Char('-')).toLower();
}

void MeasurementClient::sendEvent(const QString& category, const QString& action, const QString& label,
                                  const Parameters& parameters)
{
    if (!m_enabled)
    {
        return;
    }
    // The limit counts waiting hits only, as those in flight have already left the queue. At 1,000
    // waiting, the new hit is dropped and the older ones stay.
    if (m_queue.size() >= size_t(kMaxQueuedHits))
    {
        if (!m_overflowReported)
        {
            qCWarning(lcMeasurement) << "Usage events are dropped: more than" << kMaxQueuedHits
                                     << "wait to be sent";
            m_overflowReported = true;
        }
        return;
    }
    QByteArray hit;
    hit.reserve(256);
    appendPair(hit, QStringLiteral("ec"), category);
    appendPair(hit, QStringLiteral("ea"), action);
    appendPair(hit, QStringLiteral("el"), label);
    for (const auto& [key, value] : parameters)
    {
        appendPair(hit, key, value);
    }
    hit += m_envelopeTail;
    m_queue.push_back(std::move(hit));
    scheduleSend();
}

// Does nothing while a request is in flight, because finishRequest carries on with the queue
// itself.
void MeasurementClient::scheduleSend()
{
    // Hits of one turn of the event loop go out together.
    if (m_sendScheduled || m_reply)
    {
        return;
    }
    m_sendScheduled = true;
    // The queued call runs after control returns to the event loop, so sendEvent does no network
    // work, and Qt discards the call if the client is destroyed first.
    QMetaObject::invokeMethod(this, &MeasurementClient::sendNext, Qt::QueuedConnection);
}

QUrl MeasurementClient::endpoint(const QString& name) const
{
    QUrl url = m_baseUrl;
    QString path = url.path();
    // Base paths "/mp" and "/mp/" both give "/mp/collect"; an empty path gives "/collect".
    while (path.endsWith(QLatin1Char('/')))
    {
        path.chop(1);
    }
    url.setPath(path + QLatin1Char('/') + name);
    return url;
}

void MeasurementClient::sendNext()
{
    m_sendScheduled = false;
    // The deferred call can come too late: a slot of requestFinished may queue an event and
    // schedule a send, after which finishRequest starts a request directly. This check makes the
    // leftover call harmless.
    if (m_reply || m_queue.empty())
    {
        return;
    }
    QByteArray body;
    QUrl url;
    if (m_queue.size() == 1)
    {
        body = std::move(m_queue.front());
        m_queue.pop_front();
        url = endpoint(QStringLiteral("collect"));
    }
    else
    {
        // With 41 hits waiting, two batches of 20 go out and the last hit goes alone to "collect".
        for (int i = 0; i < kMaxHitsPerBatch && !m_queue.empty(); ++i)
        {
            if (i > 0)
            {
                body += '\n';
            }
            body += m_queue.front();
            m_queue.pop_front();
        }
        url = endpoint(QStringLiteral("batch"));
    }
    // Room has been made, so the next overflow is logged again.
    if (m_queue.size() < size_t(kMaxQueuedHits))
    {
        m_overflowReported = false;
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    // A stalled transfer is aborted after 30 seconds and finishes with an error, so it cannot hold
    // up the queue for good.
    request.setTransferTimeout(kTransferTimeoutMs);
    m_reply = m_network->post(request, body);
    connect(m_reply, &QNetworkReply::finished, this, &MeasurementClient::finishRequest);
}

void MeasurementClient::finishRequest()
{
    QNetworkReply* reply = m_reply;
    // Cleared before the signal and sendNext, since sendNext returns early while a reply is set.
    m_reply = nullptr;
    if (reply->error() != QNetworkReply::NoError)
    {
        qCDebug(lcMeasurement) << "Usage events were not delivered:" << reply->errorString();
    }
    // This runs inside the reply's own signal, so the reply must not be deleted directly.
    reply->deleteLater();
    emit requestFinished();
    if (!m_queue.empty())
    {
        sendNext();
    }
}

} // namespace kadenzo
