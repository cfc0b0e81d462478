#pragma once

#include "services/wake_lock/wake_lock.h"

#include <QString>

#include <memory>
#include <optional>

namespace kadenzo
{

// The wake lock of a Linux desktop: `Inhibit` and `UnInhibit` of
// org.freedesktop.ScreenSaver on the session bus, called without waiting
// for the answer. Without the service (or without a session bus) it does
// nothing and says so once in the log. UI thread only.
class ScreenSaverWakeLock : public WakeLock
{
public:
    // `service`: the bus name to call (tests use one of their own).
    explicit ScreenSaverWakeLock(const QString& service = QStringLiteral("org.freedesktop.ScreenSaver"));
    ~ScreenSaverWakeLock() override;

    void enable() override;
    void disable() override;
    bool enabled() const override { return m_wanted; }

private:
    void inhibited(std::optional<uint> cookie, const QString& error);
    void unInhibit(uint cookie);
    void unavailable(const QString& reason);

    QString m_service;
    bool m_wanted = false;
    bool m_pending = false;
    std::optional<uint> m_cookie;
    bool m_reported = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace kadenzo
