// One end of a pair of binary messengers: the host's end and the app
// module's end. A message sent on one end goes to the handler that the other
// end registered for the channel name. Delivery and replies are
// asynchronous and always arrive on the UI thread; replies of several calls
// may arrive in any order. One handler per channel and end; a message for a
// channel without handler is answered with the empty reply.
#ifndef GLINTEL_BINARY_MESSENGER_H
#define GLINTEL_BINARY_MESSENGER_H

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

namespace glintel
{

// Answers a message. May be called from any thread, at most once; a reply
// that is dropped unanswered sends the empty reply.
using BinaryReply = std::function<void(const QByteArray& reply)>;
using BinaryMessageHandler = std::function<void(const QByteArray& message, BinaryReply reply)>;

class BinaryMessenger : public QObject
{
    Q_OBJECT
public:
    explicit BinaryMessenger(QObject* parent = nullptr);
    ~BinaryMessenger() override;

    // Joins two ends; each then delivers to the other.
    static void connectPair(BinaryMessenger* a, BinaryMessenger* b);

    // Sets (or, with an empty function, removes) the handler of `channel`.
    void setMessageHandler(const QString& channel, BinaryMessageHandler handler);
    bool hasMessageHandler(const QString& channel) const;

    // Sends `message` to the other end. `reply`, when given, receives the
    // answer later on the UI thread. Call on the UI thread.
    void send(const QString& channel, const QByteArray& message, BinaryReply reply = nullptr) const;

private:
    void deliver(const QString& channel, const QByteArray& message, BinaryReply reply);

    QPointer<BinaryMessenger> m_peer;
    QHash<QString, BinaryMessageHandler> m_handlers;
};

} // namespace glintel

#endif
