#pragma once

#include "services/analytics/measurement_settings.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <deque>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace kadenzo
{

// A client of the measurement service (Measurement Protocol, version 1).
//
// Opened on a settings folder, it keeps its client id in the JSON settings
// file there (".<application name with '_' for blanks>") and sends each
// event as one hit. Hits wait in a queue of at most 1,000; one request is
// in flight at a time: a single waiting hit goes to "/collect", several go
// together to "/batch", one hit a line and at most 20 a request. A failed
// request's hits are lost; nothing is retried. Sending never blocks: the
// queue is worked off by the event loop of the thread that owns the client.
//
// Lives on the UI thread; every call comes from it.
class MeasurementClient : public QObject
{
    Q_OBJECT
public:
    using Parameters = QList<QPair<QString, QString>>;

    static constexpr int kMaxHitsPerBatch = 20;
    static constexpr int kMaxQueuedHits = 1000;
    static constexpr int kTransferTimeoutMs = 30000;

    ~MeasurementClient() override;

    // Reads (or creates) the settings file in `settings.folder` and writes a
    // new client id into it when it holds none. A file that cannot be read
    // as a JSON object counts as empty. Null when the file cannot be
    // written where it has to be, or when `settings` cannot send.
    static std::unique_ptr<MeasurementClient> open(const MeasurementSettings& settings,
                                                   const QString& applicationName,
                                                   const QString& applicationVersion);

    // Queues the hit of one event; dropped when the settings file says
    // "enabled": false or the queue is full.
    void sendEvent(const QString& category, const QString& action, const QString& label,
                   const Parameters& parameters);

    QString clientId() const { return m_clientId; }
    bool enabled() const { return m_enabled; }
    QString userLanguage() const { return m_userLanguage; }
    qsizetype queuedHits() const { return qsizetype(m_queue.size()); }
    bool requestInFlight() const { return m_reply != nullptr; }

    // ".Kadenzo_Windows_App" for "Kadenzo Windows App".
    static QString settingsFileName(const QString& applicationName);
    // The messages locale of the system (LC_ALL, then LC_MESSAGES, then
    // LANG) cut at its first ".", with "-" for "_", in lower case:
    // "en_US.UTF-8" gives "en-us".
    static QString systemUserLanguage();

signals:
    // A request has been answered or has failed (its hits are done with).
    void requestFinished();

private:
    MeasurementClient(const MeasurementSettings& settings, QString clientId, bool enabled,
                      const QString& applicationName, const QString& applicationVersion);

    void scheduleSend();
    void sendNext();
    void finishRequest();
    QUrl endpoint(const QString& name) const;

    QUrl m_baseUrl;
    QString m_clientId;
    QString m_userLanguage;
    bool m_enabled = true;
    QByteArray m_envelopeTail; // "&an=...&t=event", the same for every hit
    std::deque<QByteArray> m_queue;
    QNetworkAccessManager* m_network = nullptr;
    QNetworkReply* m_reply = nullptr;
    bool m_sendScheduled = false;
    bool m_overflowReported = false;
};

} // namespace kadenzo
