#include "single_instance.h"

#include "glintel/utf8.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <unistd.h>

namespace kadenzo::host
{

namespace
{

constexpr int kReadTimeoutMs = 5000;

} // namespace

QString SingleInstance::ServerPath(const QString& windowClass, const QString& title)
{
    const QString name = windowClass + QLatin1Char('-') + title;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
    {
        return QDir(runtime).filePath(name);
    }
    return QDir(QDir::tempPath()).filePath(name + QStringLiteral("-%1").arg(getuid()));
}

bool SingleInstance::HandOver(const QString& serverPath, const QString& link)
{
    QLocalSocket socket;
    socket.connectToServer(serverPath);
    if (!socket.waitForConnected(kConnectTimeoutMs))
    {
        return false;
    }
    const QByteArray message = (IsAcceptableLink(link) ? link.toUtf8() : QByteArray()) + '\n';
    socket.write(message);
    if (!socket.waitForBytesWritten(kConnectTimeoutMs))
    {
        return false;
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
    {
        socket.waitForDisconnected(kConnectTimeoutMs);
    }
    return true;
}

bool SingleInstance::IsAcceptableLink(const QString& link)
{
    if (link.isEmpty() || link.size() > kMaxLinkLength ||
        !link.startsWith(QStringLiteral("kadenzo:"), Qt::CaseInsensitive))
    {
        return false;
    }
    for (const QChar c : link)
    {
        if (c.category() == QChar::Other_Control)
        {
            return false;
        }
    }
    return true;
}

SingleInstance::SingleInstance(const QString& serverPath, QObject* parent)
    : QObject(parent), m_path(serverPath)
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::Accept);
}

bool SingleInstance::Listen()
{
    if (m_server.listen(m_path))
    {
        return true;
    }
    // Nobody answered on this name before we got here: the socket is stale.
    QLocalServer::removeServer(m_path);
    return m_server.listen(m_path);
}

void SingleInstance::Accept()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection())
    {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(kReadTimeoutMs, socket, [socket]() { socket->abort(); });
        auto buffer = std::make_shared<QByteArray>();
        auto handle = [this, socket, buffer]()
        {
            buffer->append(socket->readAll());
            const int end = buffer->indexOf('\n');
            if (end < 0)
            {
                // Up to four bytes of UTF-8 per character, plus the newline.
                if (buffer->size() > kMaxLinkLength * 4 + 1)
                {
                    socket->abort();
                }
                return;
            }
            const QByteArray line = buffer->left(end);
            const bool wellFormed = glintel::IsWellFormedUtf8(line.constData(), std::size_t(line.size()));
            const QString text = wellFormed ? QString::fromUtf8(line) : QString();
            socket->disconnect(this);
            socket->disconnectFromServer();
            emit handOverReceived(IsAcceptableLink(text) ? text : QString());
        };
        connect(socket, &QLocalSocket::readyRead, this, handle);
        if (socket->bytesAvailable() > 0)
        {
            handle();
        }
    }
}

} // namespace kadenzo::host
