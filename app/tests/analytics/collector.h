#pragma once

#include "services/analytics/measurement_settings.h"
#include "test_http_server.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>

namespace kadenzo::test
{

// One hit as the service reads it: its pairs in order, values decoded.
using Hit = QList<QPair<QString, QString>>;

QString valueOf(const Hit& hit, const QString& key);
QStringList keysOf(const Hit& hit);
// The keys of a hit that are not part of the envelope ("el" and the
// parameters).
QStringList ownKeysOf(const Hit& hit);

// The measurement service on loopback: answers "/collect" and "/batch" and
// reads back the hits of every request. A temporary folder holds the
// client's settings file.
class Collector
{
public:
    static constexpr const char* kTrackingId = "UA-424242-1";

    Collector();

    // Settings that send here, with the settings file in `folder` (the
    // collector's temporary folder by default).
    MeasurementSettings settings(const QString& folder = QString()) const;
    QString folder() const { return m_folder.path(); }

    // Every hit received so far, in arrival order.
    QList<Hit> hits() const;
    // Runs the event loop until `count` hits have arrived (at most 10 s).
    bool waitForHits(int count) const;
    // Lets queued sends start and answered requests finish, without waiting
    // for a given number of hits.
    static void settle();

    static Hit parseHit(const QByteArray& line);
    // An empty answer with `status`.
    static TestHttpServer::Response answer(int status);

    TestHttpServer server;

private:
    QTemporaryDir m_folder;
};

} // namespace kadenzo::test
