/*
 * A small HTTP server on the loopback address for tests. Bytes from each connection are gathered
 * until a request is complete; it is then recorded, announced by signal and answered from a
 * handler or a fixed route. An answer may be left out, held until ReleaseHeld(), written at once,
 * trickled on a timer or streamed in pieces. All of it runs on events, so the server's thread
 * needs a running event loop.
 */
#include "test_http_server.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <utility>

TestHttpServer::TestHttpServer()
{
    // Port 0 lets the system pick a free one; it is kept so that Url() stays valid and Resume()
    // can listen on it again.
    m_server.listen(QHostAddress::LocalHost, 0);
    m_port = m_server.serverPort();
    connect(&m_server, &QTcpServer::newConnection, this,
            [this]()
            {
                while (QTcpSocket* socket = m_server.nextPendingConnection())
                {
                    // One buffer for each connection, shared with its handler, since a request may
                    // arrive split over several reads.
                    auto buffer = std::make_shared<QByteArray>();
                    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                    connect(socket, &QTcpSocket::readyRead, this,
                            [this, socket, buffer]()
                            {
                                buffer->append(socket->readAll());
                                // Several requests may share a keep-alive connection.
                                for (;;)
                                {
                                    const qsizetype headerEnd = buffer->indexOf("\r\n\r\n");
                                    if (headerEnd < 0)
                                    {
                                        // The header is not complete yet; the bytes stay in the
                                        // buffer for the next read.
                                        return;
                                    }
                                    const QList<QByteArray> lines = buffer->left(headerEnd).split('\n');
                                    Request request;
                                    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
                                    request.method = requestLine.value(0);
                                    request.path = requestLine.value(1);
                                    for (int i = 1; i < lines.size(); ++i)
                                    {
                                        const int colon = lines[i].indexOf(':');
                                        if (colon > 0)
                                        {
                                            request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                                                   lines[i].mid(colon + 1).trimmed());
                                        }
                                    }
                                    const qsizetype length =
                                        request.headers.value("content-length", "0").toLongLong();
                                    // The 4 is the blank line's "\r\n\r\n". With the header ending
                                    // at 50 and a body of 10, 64 bytes must be there.
                                    if (buffer->size() < headerEnd + 4 + length)
                                    {
                                        return;
                                    }
                                    request.body = buffer->mid(headerEnd + 4, length);
                                    buffer->remove(0, headerEnd + 4 + length);
                                    // Recorded before the signal and the answer, so a slot or
                                    // handler already finds it in RequestsFor().
                                    m_requests.append(request);
                                    emit requestReceived(request);
                                    Answer(socket, request);
                                }
                            });
                }
            });
}

void TestHttpServer::Answer(QTcpSocket* socket, const Request& request)
{
    Response response{404, "no route", {}, false};
    // A handler wins over a fixed route for the same path; with neither, the 404 stays.
    if (const auto handler = m_handlers.constFind(request.path); handler != m_handlers.constEnd())
    {
        response = (*handler)(request);
    }
    else
    {
        response = m_routes.value(request.path, response);
    }
    if (response.hang)
    {
        return;
    }
    if (response.hold)
    {
        response.hold = false;
        // The QPointer turns null if the client goes away first, as a disconnected socket is
        // deleted.
        m_held.append({QPointer<QTcpSocket>(socket), response});
        return;
    }
    Send(socket, response);
}

void TestHttpServer::ReleaseHeld()
{
    // Takes the list out first, so requests held from here on wait for the next release.
    const auto held = std::exchange(m_held, {});
    for (const auto& [socket, response] : held)
    {
        if (socket)
        {
            Send(socket, response);
        }
    }
}

void TestHttpServer::Send(QTcpSocket* socket, const Response& response)
{
    QByteArray answer = "HTTP/1.1 " + QByteArray::number(response.status) + " Status\r\n";
    if (!response.lengthless)
    {
        // A body of 10 bytes with streamedBytes 5000 announces 5000; Stream() fills the rest with
        // zeros.
        const qint64 length = std::max<qint64>(response.body.size(), response.streamedBytes);
        answer += "Content-Length: " + QByteArray::number(length) + "\r\n";
    }
    if (!response.location.isEmpty())
    {
        answer += "Location: " + response.location + "\r\n";
    }
    for (auto header = response.headers.cbegin(); header != response.headers.cend(); ++header)
    {
        answer += header.key() + ": " + header.value() + "\r\n";
    }
    answer += "Connection: close\r\n\r\n";
    if (response.streamedBytes > 0)
    {
        socket->write(answer);
        Stream(socket, response);
        return;
    }
    if (response.trickleMs <= 0 || response.body.isEmpty())
    {
        socket->write(answer + response.body);
        socket->disconnectFromHost();
        return;
    }
    socket->write(answer);
    // At least one byte, so that the timer makes progress. 10 bytes in 3 parts gives parts of 3
    // and four writes: 3, 3, 3, 1.
    const qsizetype partSize =
        std::max<qsizetype>(1, response.body.size() / std::max(1, response.trickleParts));
    // A child of the socket, so it ends with the connection.
    auto* timer = new QTimer(socket);
    auto sent = std::make_shared<qsizetype>(0);
    QObject::connect(timer, &QTimer::timeout, socket,
                     [socket, timer, sent, partSize, body = response.body]()
                     {
                         socket->write(body.mid(*sent, partSize));
                         *sent += partSize;
                         if (*sent >= body.size())
                         {
                             timer->stop();
                             socket->disconnectFromHost();
                         }
                     });
    timer->start(response.trickleMs);
}

void TestHttpServer::Stream(QTcpSocket* socket, const Response& response)
{
    static constexpr qint64 kPiece = 1024 * 1024;
    auto sent = std::make_shared<qint64>(0);
    auto topUp = [this, socket, sent, body = response.body, total = response.streamedBytes]()
    {
        // Stops at 2 MiB of unsent data, so a slow client does not make the whole answer pile up
        // in memory; bytesWritten calls it again.
        while (*sent < total && socket->bytesToWrite() < 2 * kPiece &&
               socket->state() == QAbstractSocket::ConnectedState)
        {
            QByteArray piece;
            if (*sent < body.size())
            {
                piece = body.mid(*sent, kPiece);
            }
            else
            {
                piece = QByteArray(std::min(kPiece, total - *sent), '\0');
            }
            socket->write(piece);
            *sent += piece.size();
            m_streamedSent += piece.size();
        }
        if (*sent >= total)
        {
            socket->disconnectFromHost();
        }
    };
    // The connected copy and the direct call below share `sent` through its pointer, so both
    // continue one count.
    connect(socket, &QTcpSocket::bytesWritten, socket, topUp);
    topUp();
}

QUrl TestHttpServer::Url(const QString& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path));
}

QList<TestHttpServer::Request> TestHttpServer::RequestsFor(const QByteArray& path) const
{
    QList<Request> found;
    for (const Request& request : m_requests)
    {
        // The path is compared as sent, query included: "/a?x=1" is not found under "/a".
        if (request.path == path)
        {
            found.append(request);
        }
    }
    return found;
}

void TestHttpServer::Stop()
{
    m_server.close();
    // Accepted sockets are children of the server; closing it only stops new connections, and
    // abort() drops unsent data.
    for (QTcpSocket* socket : m_server.findChildren<QTcpSocket*>())
    {
        socket->abort();
    }
}

bool TestHttpServer::Resume()
{
    // True at once when already listening.
    return m_server.isListening() || m_server.listen(QHostAddress::LocalHost, m_port);
}
