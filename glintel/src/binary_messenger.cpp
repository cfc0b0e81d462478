#include "glintel/binary_messenger.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <atomic>
#include <memory>

namespace glintel
{

namespace
{

// The sender's side of one message: hands the answer to the sender's
// callback on the UI thread, once. Dropped unanswered, it answers empty.
class PendingReply
{
public:
    explicit PendingReply(BinaryReply callback) : m_callback(std::move(callback)) {}
    ~PendingReply() { answer(QByteArray()); }

    void answer(const QByteArray& reply)
    {
        if (m_answered.exchange(true) || !m_callback)
        {
            return;
        }
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
        {
            return;
        }
        // The application object lives on the UI thread for the whole run.
        QMetaObject::invokeMethod(
            app, [callback = std::move(m_callback), reply]() { callback(reply); }, Qt::QueuedConnection);
    }

private:
    std::atomic<bool> m_answered{false};
    BinaryReply m_callback;
};

} // namespace

BinaryMessenger::BinaryMessenger(QObject* parent) : QObject(parent) {}

BinaryMessenger::~BinaryMessenger() = default;

void BinaryMessenger::connectPair(BinaryMessenger* a, BinaryMessenger* b)
{
    a->m_peer = b;
    b->m_peer = a;
}

void BinaryMessenger::setMessageHandler(const QString& channel, BinaryMessageHandler handler)
{
    if (handler)
    {
        m_handlers.insert(channel, std::move(handler));
    }
    else
    {
        m_handlers.remove(channel);
    }
}

bool BinaryMessenger::hasMessageHandler(const QString& channel) const
{
    return m_handlers.contains(channel);
}

void BinaryMessenger::send(const QString& channel, const QByteArray& message, BinaryReply reply) const
{
    auto pending = std::make_shared<PendingReply>(std::move(reply));
    BinaryReply answer = [pending](const QByteArray& bytes) { pending->answer(bytes); };
    BinaryMessenger* peer = m_peer.data();
    if (!peer)
    {
        answer(QByteArray());
        return;
    }
    QMetaObject::invokeMethod(
        peer, [peer, channel, message, answer]() { peer->deliver(channel, message, answer); },
        Qt::QueuedConnection);
}

void BinaryMessenger::deliver(const QString& channel, const QByteArray& message, BinaryReply reply)
{
    const auto it = m_handlers.constFind(channel);
    if (it == m_handlers.constEnd())
    {
        reply(QByteArray());
        return;
    }
    // A copy: the handler may replace itself while it runs.
    BinaryMessageHandler handler = it.value();
    handler(message, std::move(reply));
}

} // namespace glintel
