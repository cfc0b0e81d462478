// One running instance per user: a local socket named from the window class
// and the title, in the user's runtime folder. A second start hands the
// running instance its deep link and leaves. GUI thread only.
//
// Names: the host program keeps the Windows-style names of its window and
// message handling (PascalCase methods), unlike the app's camelCase.
#ifndef KADENZO_SINGLE_INSTANCE_H
#define KADENZO_SINGLE_INSTANCE_H

#include <QLocalServer>
#include <QObject>
#include <QSet>

class QLocalSocket;

namespace kadenzo::host
{

class SingleInstance : public QObject
{
    Q_OBJECT
public:
    static constexpr int kConnectTimeoutMs = 2000;
    // A connection that has not sent its whole line by then is dropped.
    static constexpr int kDefaultReadTimeoutMs = 5000;
    // Connections being read at once; a further one is closed unread.
    static constexpr int kMaxConnections = 4;

    // "$XDG_RUNTIME_DIR/<class>-<title>" when that folder is a real folder
    // of this user's that nobody else may enter; otherwise the same name in
    // "<temporary folder>/kadenzo-<uid>", a folder only the user may enter.
    // Empty when that folder belongs to someone else: the program then runs
    // without single-instance hand-over.
    static QString ServerPath(const QString& windowClass, const QString& title);

    // The running instance, if any, gets `link` when it is acceptable
    // (IsAcceptableDeepLink), else an empty message, which only brings it to
    // the front. True when one took the message.
    static bool HandOver(const QString& serverPath, const QString& link);

    explicit SingleInstance(const QString& serverPath, QObject* parent = nullptr);
    // Starts receiving hand-overs; a socket left behind by an ended instance
    // is replaced. Only the user may connect.
    bool Listen();
    void SetReadTimeout(int milliseconds) { m_readTimeoutMs = milliseconds; }
    int ConnectionCount() const { return int(m_connections.size()); }

signals:
    // A hand-over arrived: `link` is an acceptable link or empty.
    void handOverReceived(const QString& link);

private:
    void Accept();

    QString m_path;
    int m_readTimeoutMs = kDefaultReadTimeoutMs;
    // Before the server: its sockets leave this set as the server goes.
    QSet<QLocalSocket*> m_connections;
    QLocalServer m_server;
};

} // namespace kadenzo::host

#endif
