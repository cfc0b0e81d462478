/*
 * Answers the client's requests on a local server and turns the recorded bodies back into ordered
 * key and value pairs. A test passes settings() to a controller, logs events, waits with
 * waitForHits() and then inspects hits() through the key and value helpers. Nothing is cached:
 * each call reads the server's request list afresh.
 */
#include "collector.h"

#include <QCoreApplication>
#include <QTest>

namespace kadenzo::test
{

namespace
{
// "el" is left out on purpose, so ownKeysOf() reports it along with the parameters.
const QStringList kEnvelope{"ec", "ea", "an", "av", "ul", "v", "tid", "cid", "t"};
}

QString valueOf(const Hit& hit, const QString& key)
{
    for (const auto& [name, value] : hit)
    {
        if (name == key)
        {
            return value;
        }
    }
    return QStringLiteral("<missing>");
}

QStringList keysOf(const Hit& hit)
{
    QStringList keys;
    for (const auto& pair : hit)
    {
        keys.append(pair.first);
    }
    return keys;
}

QStringList ownKeysOf(const Hit& hit)
{
    QStringList keys;
    for (const auto& pair : hit)
    {
        if (!kEnvelope.contains(pair.first))
        {
            keys.append(pair.first);
        }
    }
    return keys;
}

Collector::Collector()
{
    server.Route("/collect", answer(200));
    server.Route("/batch", answer(200));
}

TestHttpServer::Response Collector::answer(int status)
{
    TestHttpServer::Response response;
    response.status = status;
    return response;
}

MeasurementSettings Collector::settings(const QString& folder) const
{
    MeasurementSettings settings;
    settings.url = server.Url();
    settings.trackingId = QString::fromLatin1(kTrackingId);
    settings.folder = folder.isEmpty() ? m_folder.path() : folder;
    return settings;
}

QList<Hit> Collector::hits() const
{
    QList<Hit> all;
    for (const auto& request : server.Requests())
    {
        for (const QByteArray& line : request.body.split('\n'))
        {
            all.append(parseHit(line));
        }
    }
    return all;
}

bool Collector::waitForHits(int count) const
{
    const auto received = [this]
    {
        qsizetype lines = 0;
        for (const auto& request : server.Requests())
        {
            // Newlines separate hits, so a body with two of them counts as three, matching the
            // split in hits().
            lines += request.body.count('\n') + 1;
        }
        return lines;
    };
    return QTest::qWaitFor([&received, count] { return received() >= count; }, 10000);
}

void Collector::settle()
{
    // Handling one event can post another, so a single pass might stop halfway through a send.
    for (int i = 0; i < 5; ++i)
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

Hit Collector::parseHit(const QByteArray& line)
{
    Hit hit;
    for (const QByteArray& pair : line.split('&'))
    {
        // Splitting comes before decoding, so "a=b%26c" stays one pair with the value "b&c".
        // Without an equals sign the index is -1, and the whole text becomes both key and value.
        const qsizetype equals = pair.indexOf('=');
        hit.append({QString::fromUtf8(QByteArray::fromPercentEncoding(pair.left(equals))),
                    QString::fromUtf8(QByteArray::fromPercentEncoding(pair.mid(equals + 1)))});
    }
    return hit;
}

} // namespace kadenzo::test
