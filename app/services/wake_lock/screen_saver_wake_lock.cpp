/*
 * Holds a display inhibition by its cookie, the number that the D-Bus service returns for Inhibit
 * and expects back in UnInhibit. enable() records the wish and sends the request without waiting;
 * inhibited() later takes the answer and either keeps the cookie or, if disable() came in between,
 * gives it back at once. m_wanted is therefore the wish, while m_pending and m_cookie show how far
 * the service has followed it.
 */
#include "services/wake_lock/screen_saver_wake_lock.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>

namespace kadenzo
{

namespace
{
Q_LOGGING_CATEGORY(wakeLockLog, "kadenzo.wakelock")

const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kInterface = QStringLiteral("org.freedesktop.ScreenSaver");
} // namespace

ScreenSaverWakeLock::ScreenSaverWakeLock(const QString& service) : m_service(service) {}

ScreenSaverWakeLock::~ScreenSaverWakeLock()
{
    *m_alive = false;
    if (m_cookie)
    {
        unInhibit(*m_cookie);
    }
}

void ScreenSaverWakeLock::enable()
{
    // Set before the early returns, so enabled() tells what was asked for even when no inhibition
    // is held.
    m_wanted = true;
    // A second request would bring a second cookie, and m_cookie has room for one. After enable,
    // disable, enable during one pending request, the single answer serves the last call.
    if (m_cookie || m_pending)
    {
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
    {
        unavailable(QStringLiteral("no session bus"));
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(m_service, kPath, kInterface, QStringLiteral("Inhibit"));
    call << QStringLiteral("Kadenzo") << QStringLiteral("Playing drums");
    m_pending = true;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    std::weak_ptr<bool> alive = m_alive;
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [this, alive, watcher]()
                     {
                         // Deletion is deferred because the watcher is still emitting this signal
                         // and its reply is read next.
                         watcher->deleteLater();
                         const QDBusPendingReply<uint> reply = *watcher;
                         if (alive.expired())
                         {
                             if (reply.isValid())
                             {
                                 unInhibit(reply.value());
                             }
                             return;
                         }
                         inhibited(reply.isValid() ? std::optional<uint>(reply.value()) : std::nullopt,
                                   reply.isValid() ? QString() : reply.error().message());
                     });
}

void ScreenSaverWakeLock::inhibited(std::optional<uint> cookie, const QString& error)
{
    // Cleared for failures too, so that a later enable() can ask again.
    m_pending = false;
    if (!cookie)
    {
        unavailable(error);
        return;
    }
    if (!m_wanted)
    {
        // Switched off while the answer was on its way.
        unInhibit(*cookie);
        return;
    }
    m_cookie = cookie;
}

void ScreenSaverWakeLock::disable()
{
    m_wanted = false;
    if (m_cookie)
    {
        unInhibit(*m_cookie);
        // Forgetting the cookie keeps the destructor or another disable() from returning it twice,
        // and lets enable() request a new one.
        m_cookie.reset();
    }
}

void ScreenSaverWakeLock::unInhibit(uint cookie)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(m_service, kPath, kInterface, QStringLiteral("UnInhibit"));
    call << cookie;
    // NoBlock sends the message without waiting, and its answer is not looked at.
    QDBusConnection::sessionBus().call(call, QDBus::NoBlock);
}

void ScreenSaverWakeLock::unavailable(const QString& reason)
{
    // enable() may be called again and again while the service is absent; the flag limits the log
    // to one line per object.
    if (!m_reported)
    {
        m_reported = true;
        qCInfo(wakeLockLog).noquote() << "The display cannot be kept awake:" << reason;
    }
}

} // namespace kadenzo
