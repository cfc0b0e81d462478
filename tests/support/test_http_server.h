// A small HTTP/1.1 server on the loopback interface for tests of the host and
// the app module: fixed or computed routes, and a record of every request
// (method, path with query, headers, body). Lives on the thread that creates
// it; tests drive it through that thread's event loop.
#ifndef KADENZO_TEST_HTTP_SERVER_H
#define KADENZO_TEST_HTTP_SERVER_H

#include <QHash>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <functional>

class TestHttpServer : public QObject
{
    Q_OBJECT
public:
    struct Response
    {
        int status = 200;
        QByteArray body;
        QByteArray location; // for redirects
        bool hang = false;   // never answer
        // A slow, steady answer: the body goes out in `trickleParts` pieces,
        // one every `trickleMs` milliseconds (0 sends it at once).
        int trickleMs = 0;
        int trickleParts = 10;
        QMap<QByteArray, QByteArray> headers = {};
        bool hold = false; // answered (as if without it) once ReleaseHeld is called
        // A long body made as it goes: `body`, then zero bytes up to
        // `streamedBytes` in all, written as fast as the peer takes them
        // (never more than a few MiB held), so that a test can send
        // hundreds of MiB without holding them.
        qint64 streamedBytes = 0;
        // Sent without Content-Length: the body ends with the connection.
        bool lengthless = false;
    };
    struct Request
    {
        QByteArray method;
        QByteArray path;                      // with the query, as sent
        QMap<QByteArray, QByteArray> headers; // lower-case names
        QByteArray body;
    };
    using Handler = std::function<Response(const Request&)>;

    // A 200 answer carrying `body` as JSON.
    static Response Json(const QByteArray& body)
    {
        Response response;
        response.body = body;
        response.headers.insert("Content-Type", "application/json");
        return response;
    }

    TestHttpServer();
    QUrl Url(const QString& path = QString()) const;
    // A route answers every request for its path (query included) the same way...
    void Route(const QByteArray& path, const Response& response) { m_routes.insert(path, response); }
    // ...or computes each answer; a handler wins over a fixed route.
    void Route(const QByteArray& path, Handler handler) { m_handlers.insert(path, std::move(handler)); }
    const QList<Request>& Requests() const { return m_requests; }
    // The body bytes of streamed answers written so far.
    qint64 StreamedBytesSent() const { return m_streamedSent; }
    QList<Request> RequestsFor(const QByteArray& path) const;
    void ClearRequests() { m_requests.clear(); }
    // Sends the held answers, in the order their requests came.
    void ReleaseHeld();
    // Goes away as a stopped server does: closes its port and drops the
    // open connections, so that every request is refused. Resume listens on
    // the same port again; false when the port could not be had.
    void Stop();
    bool Resume();

signals:
    void requestReceived(const TestHttpServer::Request& request);

private:
    void Answer(class QTcpSocket* socket, const Request& request);
    void Send(class QTcpSocket* socket, const Response& response);
    void Stream(class QTcpSocket* socket, const Response& response);

    QTcpServer m_server;
    quint16 m_port = 0;
    QHash<QByteArray, Response> m_routes;
    QHash<QByteArray, Handler> m_handlers;
    QList<Request> m_requests;
    QList<std::pair<QPointer<QTcpSocket>, Response>> m_held;
    qint64 m_streamedSent = 0;
};

#endif
