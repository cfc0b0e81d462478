#include "single_instance.h"

#include "command_line.h"

#include "glintel/utf8.h"

#include <QDir>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace kadenzo::host
{

namespace
{

// Our own folder in the shared temporary folder: created 0700, or taken only
// when it is a real folder of this user that nobody else may enter. Empty
// when neither holds (another user got the name first).
QString PrivateTemporaryFolder()
{
    const QByteArray path =
        QDir(QDir::tempPath()).filePath(QStringLiteral("kadenzo-%1").arg(getuid())).toLocal8Bit();
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
    {
        return {};
    }
    struct stat info = {};
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid())
    {
        return {};
    }
    if ((info.st_mode & 0077) != 0 && ::chmod(path.constData(), 0700) != 0)
    {
        return {};
    }
    return QString::fromLocal8Bit(path);
}

// The runtime folder is taken as it is only when it is a real folder of this
// user's that nobody else may enter; anyone who could write into it could
// put a socket of theirs under our name.
bool IsPrivateFolder(const QString& folder)
{
    struct stat info = {};
    return ::lstat(folder.toLocal8Bit().constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == getuid() && (info.st_mode & 0077) == 0;
}

} // namespace

QString SingleInstance::ServerPath(const QString& windowClass, const QString& title)
{
    const QString name = windowClass + QLatin1Char('-') + title;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && IsPrivateFolder(runtime))
    {
        return QDir(runtime).filePath(name);
    }
    const QString folder = PrivateTemporaryFolder();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(name);
}

bool SingleInstance::HandOver(const QString& serverPath, const QString& link)
{
    // Only a socket of this user's own gets the link.
    struct stat info = {};
    if (serverPath.isEmpty() || ::lstat(serverPath.toLocal8Bit().constData(), &info) != 0 ||
        info.st_uid != getuid())
    {
        return false;
    }
    QLocalSocket socket;
    socket.connectToServer(serverPath);
    if (!socket.waitForConnected(kConnectTimeoutMs))
    {
        return false;
    }
    const QByteArray message = (IsAcceptableDeepLink(link) ? link.toUtf8() : QByteArray()) + '\n';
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

SingleInstance::SingleInstance(const QString& serverPath, QObject* parent)
    : QObject(parent), m_path(serverPath)
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::Accept);
}

bool SingleInstance::Listen()
{
    if (m_path.isEmpty())
    {
        return false;
    }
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
        if (m_connections.size() >= kMaxConnections)
        {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_connections.insert(socket);
        connect(socket, &QObject::destroyed, this, [this, socket]() { m_connections.remove(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(m_readTimeoutMs, socket,
                           [socket]()
                           {
                               socket->abort();
                               socket->deleteLater();
                           });
        auto buffer = std::make_shared<QByteArray>();
        auto handle = [this, socket, buffer]()
        {
            buffer->append(socket->readAll());
            const int end = buffer->indexOf('\n');
            if (end < 0)
            {
                // Up to four bytes of UTF-8 per character, plus the newline.
                if (buffer->size() > kMaxDeepLinkLength * 4 + 1)
                {
                    socket->abort();
                    socket->deleteLater();
                }
                return;
            }
            const QByteArray line = buffer->left(end);
            const bool wellFormed = glintel::IsWellFormedUtf8(line.constData(), std::size_t(line.size()));
            const QString text = wellFormed ? QString::fromUtf8(line) : QString();
            disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
            socket->disconnectFromServer();
            emit handOverReceived(IsAcceptableDeepLink(text) ? text : QString());
        };
        connect(socket, &QLocalSocket::readyRead, this, handle);
        if (socket->bytesAvailable() > 0)
        {
            handle();
        }
    }
}

} // namespace kadenzo::host
