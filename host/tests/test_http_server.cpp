/*
 * Listens on the loopback interface and answers each request from a table of fixed routes, keeping
 * a record of what was asked. Every connection gathers bytes in its own buffer until the header
 * block is complete; the request is then parsed, recorded, looked up by its exact path and
 * answered, and the connection is closed. All of this runs from Qt signals, so a test has to keep
 * its event loop running while it waits for an answer. Routes are read when a request arrives, so
 * a test may change them between two requests.
 */
#include "test_http_server.h"

#include <QTcpSocket>
#include <memory>

TestHttpServer::TestHttpServer()
{
    // Port 0 lets the system pick a free port, which Url() reads back, so several servers can run
    // side by side.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this,
            [this]()
            {
                // One signal may stand for several waiting connections, so the queue is emptied
                // until it returns null.
                while (QTcpSocket* socket = m_server.nextPendingConnection())
                {
                    // A header block may arrive in pieces over several readyRead signals. The
                    // slot's copy of the pointer keeps the buffer alive between them.
                    auto buffer = std::make_shared<QByteArray>();
                    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                    connect(socket, &QTcpSocket::readyRead, this,
                            [this, socket, buffer]()
                            {
                                buffer->append(socket->readAll());
                                if (!buffer->contains("\r\n\r\n"))
                                {
                                    return;
                                }
                                const QList<QByteArray> lines =
                                    buffer->left(buffer->indexOf("\r\n\r\n")).split('\n');
                                buffer->clear();
                                Request request;
                                // "GET /a?b=1 HTTP/1.1" gives "/a?b=1": the query stays part of
                                // the path a route must match. value() yields an empty path for a
                                // malformed line instead of failing.
                                request.path = lines.value(0).split(' ').value(1);
                                for (int i = 1; i < lines.size(); ++i)
                                {
                                    const int colon = lines[i].indexOf(':');
                                    if (colon > 0)
                                    {
                                        request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                                               lines[i].mid(colon + 1).trimmed());
                                    }
                                }
                                m_requests.append(request);
                                const Response response =
                                    m_routes.value(request.path, Response{404, "no route", {}, false});
                                // The request is already recorded here, so a test can see that it
                                // came although no answer follows.
                                if (response.hang)
                                {
                                    return;
                                }
                                QByteArray answer =
                                    "HTTP/1.1 " + QByteArray::number(response.status) + " Status\r\n";
                                answer +=
                                    "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
                                if (!response.location.isEmpty())
                                {
                                    answer += "Location: " + response.location + "\r\n";
                                }
                                answer += "Connection: close\r\n\r\n" + response.body;
                                socket->write(answer);
                                socket->disconnectFromHost();
                            });
                }
            });
}

QUrl TestHttpServer::Url(const QString& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

QList<TestHttpServer::Request> TestHttpServer::RequestsFor(const QByteArray& path) const
{
    QList<Request> found;
    for (const Request& request : m_requests)
    {
        if (request.path == path)
        {
            found.append(request);
        }
    }
    return found;
}
