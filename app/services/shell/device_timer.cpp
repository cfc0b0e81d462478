/*
 * Polls for devices from a repeating timer, holding ticks back while the sender waits.
 */
#include "services/shell/device_timer.h"

#include "services/kadenzo_interop_sender.h"

namespace kadenzo
{

DeviceTimer::DeviceTimer(KadenzoInteropSender& sender, std::function<bool()> wantsSensors, QObject* parent)
    : QObject(parent), m_sender(sender), m_wantsSensors(std::move(wantsSensors))
{
    m_timer.setInterval(kIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &DeviceTimer::tick);
}

void DeviceTimer::tick()
{
    const bool waiting = m_sender.state() == KadenzoInteropSender::State::waiting;
    if (waiting && m_queuedWhileWaiting)
    {
        return;
    }
    // During a wait the first tick stores true and goes on, the next returns above. A tick after
    // the wait stores false, so a new wait again lets one through.
    m_queuedWhileWaiting = waiting;
    if (m_wantsSensors())
    {
        m_sender.performHandshake();
        m_sender.requestSensors();
    }
    m_sender.startBluetoothDiscovery();
}

} // namespace kadenzo
