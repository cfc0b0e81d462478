// A small HTTP/1.1 server on the loopback interface for tests: fixed routes,
// and a record of every request's path and headers.
#ifndef KADENZO_TEST_HTTP_SERVER_H
#define KADENZO_TEST_HTTP_SERVER_H

#include <QHash>
#include <QMap>
#include <QTcpServer>
#include <QUrl>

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
    };
    struct Request
    {
        QByteArray path;
        QMap<QByteArray, QByteArray> headers; // lower-case names
    };

    TestHttpServer();
    QUrl Url(const QString& path = QString()) const;
    void Route(const QByteArray& path, const Response& response) { m_routes.insert(path, response); }
    const QList<Request>& Requests() const { return m_requests; }
    QList<Request> RequestsFor(const QByteArray& path) const;

private:
    void Serve(class QTcpSocket* socket);

    QTcpServer m_server;
    QHash<QByteArray, Response> m_routes;
    QList<Request> m_requests;
};

#endif
