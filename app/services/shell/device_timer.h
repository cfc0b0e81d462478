#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace kadenzo
{

class KadenzoInteropSender;

// The tab shell's 500 ms device timer. Every tick asks for discovery, and
// first for a handshake and the sensors while `wantsSensors` says so (no
// sensor listed, guide done, no tutorial replay). While the sender still
// waits for the library, one tick's calls are queued and later ticks are
// skipped, so the queue does not grow for as long as the library starts.
// UI thread.
class DeviceTimer : public QObject
{
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 500;

    DeviceTimer(KadenzoInteropSender& sender, std::function<bool()> wantsSensors, QObject* parent = nullptr);

    void start() { m_timer.start(); }
    void stop() { m_timer.stop(); }
    const QTimer& timer() const { return m_timer; }
    void tick();

private:
    KadenzoInteropSender& m_sender;
    std::function<bool()> m_wantsSensors;
    QTimer m_timer;
    bool m_queuedWhileWaiting = false;
};

} // namespace kadenzo
