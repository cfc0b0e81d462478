/*
 * Fetches an appcast, picks its highest version and reports whether that is newer than the running
 * one. CheckWithUi starts the request and returns; when the reply finishes, Finish parses the body
 * through NewestItem, compares with CompareVersions and hands the outcome to Show. A bad address,
 * a failed transfer and a broken feed all reach Show as an empty item, so listeners of
 * checkFinished see one kind of failure. m_pending ties the steps together: it holds the running
 * reply, blocks a second check and lets Cleanup abort it.
 */
#include "update_checker.h"

#include <QFile>
#include <QMessageBox>
#include <QNetworkReply>
#include <QTimer>
#include <QVersionNumber>
#include <QXmlStreamReader>

namespace kadenzo::host
{

namespace
{

const QString kSparkleNamespace = QStringLiteral("http://www.andymatuschak.org/xml-namespaces/sparkle");

} // namespace

UpdateChecker::UpdateChecker(const QUrl& feedUrl, const QString& currentVersion, QObject* parent)
    : QObject(parent), m_feedUrl(feedUrl), m_currentVersion(currentVersion)
{
    // Follows redirects from http to https, but not from https down to http.
    m_network.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

QUrl UpdateChecker::ConfiguredFeedUrl()
{
    // A non-empty environment value wins over the built-in address. With neither, the URL is empty
    // and so invalid, and CheckWithUi reports a failure without sending a request.
    const QString setting = qEnvironmentVariable("KADENZO_APPCAST_URL");
    if (!setting.isEmpty())
    {
        return QUrl(setting);
    }
    QFile resource(QStringLiteral(":/appcast/FEEDURL"));
    if (resource.open(QIODevice::ReadOnly))
    {
        return QUrl(QString::fromUtf8(resource.readAll()).trimmed());
    }
    return QUrl();
}

int UpdateChecker::CompareVersions(const QString& a, const QString& b)
{
    // Callers may rely only on the sign, since QVersionNumber can return values other than -1 and
    // 1. Segments compare as numbers, so 1.10.0 ranks above 1.9.2.
    const int byNumbers =
        QVersionNumber::compare(QVersionNumber::fromString(a.section(QLatin1Char('+'), 0, 0)),
                                QVersionNumber::fromString(b.section(QLatin1Char('+'), 0, 0)));
    if (byNumbers != 0)
    {
        return byNumbers;
    }
    // Without a "+" the section is empty and toInt gives 0: "1.8.3" against "1.8.3+390" compares 0
    // with 390 and returns -1.
    const int buildA = a.section(QLatin1Char('+'), 1).toInt();
    const int buildB = b.section(QLatin1Char('+'), 1).toInt();
    return buildA < buildB ? -1 : buildA > buildB ? 1 : 0;
}

std::optional<AppcastItem> UpdateChecker::NewestItem(const QByteArray& feed)
{
    QXmlStreamReader xml(feed);
    std::optional<AppcastItem> newest;
    AppcastItem item;
    bool inItem = false;
    auto finishItem = [&]()
    {
        if (item.displayVersion.isEmpty())
        {
            item.displayVersion = item.version;
        }
        const QString key = item.displayVersion.isEmpty() ? item.version : item.displayVersion;
        // The link is shown as the place to get the update: only over https.
        const QString scheme = item.link.scheme().toLower();
        // The strict comparison keeps the earlier of two equal items, so feed order decides ties.
        if (!key.isEmpty() && scheme == QStringLiteral("https") &&
            (!newest || CompareVersions(key, newest->displayVersion) > 0))
        {
            newest = item;
        }
    };
    while (!xml.atEnd())
    {
        xml.readNext();
        if (xml.isStartElement())
        {
            const auto name = xml.name();
            if (name == QStringLiteral("item"))
            {
                inItem = true;
                // Starts empty, so a field absent from this item is not carried over from the one
                // before.
                item = AppcastItem();
            }
            else if (inItem && name == QStringLiteral("enclosure"))
            {
                const QXmlStreamAttributes attributes = xml.attributes();
                // Enclosure attributes only fill gaps, while the child elements below assign
                // outright, so a non-empty element wins whether it comes before or after the
                // enclosure.
                if (item.version.isEmpty())
                {
                    item.version = attributes.value(kSparkleNamespace, QStringLiteral("version")).toString();
                }
                if (item.displayVersion.isEmpty())
                {
                    item.displayVersion =
                        attributes.value(kSparkleNamespace, QStringLiteral("shortVersionString")).toString();
                }
                if (item.link.isEmpty())
                {
                    item.link = QUrl(attributes.value(QStringLiteral("url")).toString());
                }
            }
            else if (inItem && name == QStringLiteral("version") && xml.namespaceUri() == kSparkleNamespace)
            {
                item.version = xml.readElementText().trimmed();
            }
            else if (inItem && name == QStringLiteral("shortVersionString") &&
                     xml.namespaceUri() == kSparkleNamespace)
            {
                item.displayVersion = xml.readElementText().trimmed();
            }
            else if (inItem && name == QStringLiteral("link") && xml.namespaceUri().isEmpty())
            {
                // Only a link without a namespace gets here, so an Atom link inside the item does
                // not replace the address.
                item.link = QUrl(xml.readElementText().trimmed());
            }
        }
        else if (xml.isEndElement() && xml.name() == QStringLiteral("item"))
        {
            inItem = false;
            finishItem();
        }
    }
    // Items already found are dropped too: a feed that breaks off halfway may have lost its newest
    // one.
    if (xml.hasError())
    {
        return std::nullopt;
    }
    return newest;
}

void UpdateChecker::Initialise()
{
    m_initialised = true;
}

void UpdateChecker::Cleanup()
{
    if (m_pending)
    {
        m_pending->abort();
    }
    m_initialised = false;
}

void UpdateChecker::CheckWithUi()
{
    if (m_pending)
    {
        return; // one check at a time
    }
    const QString scheme = m_feedUrl.scheme().toLower();
    if (!m_feedUrl.isValid() || (scheme != QStringLiteral("https") && scheme != QStringLiteral("http")))
    {
        // Queued so that the result comes after CheckWithUi has returned, as it does with a real
        // request. With `this` as context, the call is dropped if the checker is deleted first.
        QTimer::singleShot(0, this, [this]() { Show(std::nullopt, false); });
        return;
    }
    QNetworkRequest request(m_feedUrl);
    request.setTransferTimeout(kTimeoutMs);
    QNetworkReply* reply = m_network.get(request);
    m_pending = reply;
    connect(reply, &QNetworkReply::downloadProgress, reply,
            [reply](qint64 received, qint64)
            {
                // Aborting still emits finished, with an error set, so an oversized feed goes
                // through Finish and counts as unreadable.
                if (received > kMaxFeedBytes)
                {
                    reply->abort();
                }
            });
    connect(reply, &QNetworkReply::finished, this, [this, reply]() { Finish(reply); });
}

void UpdateChecker::Finish(QNetworkReply* reply)
{
    // The reply stays readable until the event loop deletes it. Only then does m_pending become
    // null, so a check started from a checkFinished handler returns at once.
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    std::optional<AppcastItem> newest;
    if (reply->error() == QNetworkReply::NoError && status >= 200 && status <= 299)
    {
        newest = NewestItem(reply->read(kMaxFeedBytes));
    }
    const bool available = newest && CompareVersions(newest->displayVersion, m_currentVersion) > 0;
    Show(newest, available);
}

void UpdateChecker::Show(const std::optional<AppcastItem>& newest, bool updateAvailable)
{
    emit checkFinished(newest, updateAvailable);
    if (!m_showsResults)
    {
        return;
    }
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Kadenzo"), QString());
    // The box has no parent and open() does not block, so closing it is what frees it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::RichText);
    box->setTextInteractionFlags(Qt::TextBrowserInteraction);
    if (!newest)
    {
        box->setIcon(QMessageBox::Warning);
        box->setText(QStringLiteral("The update information could not be read. Please try again later."));
    }
    else if (updateAvailable)
    {
        const QString link = newest->link.toString(QUrl::FullyEncoded).toHtmlEscaped();
        // One arg() call fills all the places in a single pass; chained calls could take a "%20"
        // in the link for a placeholder.
        box->setText(
            QStringLiteral("Kadenzo %1 is available (you have %2).<br><a href=\"%3\">%3</a>")
                .arg(newest->displayVersion.toHtmlEscaped(), m_currentVersion.toHtmlEscaped(), link));
    }
    else
    {
        box->setText(QStringLiteral("You're up to date: Kadenzo %1 is the newest version.")
                         .arg(m_currentVersion.toHtmlEscaped()));
    }
    box->open();
}

} // namespace kadenzo::host
