// One running instance per user: a local socket named from the window class
// and the title, in the user's runtime folder. A second start hands the
// running instance its deep link and leaves. GUI thread only.
#ifndef KADENZO_SINGLE_INSTANCE_H
#define KADENZO_SINGLE_INSTANCE_H

#include <QLocalServer>
#include <QObject>

namespace kadenzo::host
{

class SingleInstance : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxLinkLength = 2048;
    static constexpr int kConnectTimeoutMs = 2000;

    // "$XDG_RUNTIME_DIR/<class>-<title>"; without a runtime folder, the same
    // name in "<temporary folder>/kadenzo-<uid>", a folder only the user may
    // enter. Empty when that folder belongs to someone else: the program then
    // runs without single-instance hand-over.
    static QString ServerPath(const QString& windowClass, const QString& title);

    // The running instance, if any, gets `link` (or an empty message, which
    // only brings it to the front). True when one took the message.
    static bool HandOver(const QString& serverPath, const QString& link);

    // Only "kadenzo:" links of at most kMaxLinkLength characters, without
    // control characters, are passed on.
    static bool IsAcceptableLink(const QString& link);

    explicit SingleInstance(const QString& serverPath, QObject* parent = nullptr);
    // Starts receiving hand-overs; a socket left behind by an ended instance
    // is replaced. Only the user may connect.
    bool Listen();

signals:
    // A hand-over arrived: `link` is an acceptable link or empty.
    void handOverReceived(const QString& link);

private:
    void Accept();

    QString m_path;
    QLocalServer m_server;
};

} // namespace kadenzo::host

#endif
