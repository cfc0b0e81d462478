#pragma once

#include "models/state/state_model.h"
#include "services/clock/timer_set.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace kadenzo
{

class Clock;

// Which kit pad each sensor stick points at. A report is applied only when
// it is still the device's latest one 150 ms later, so a stick sweeping over
// the kit does not light every pad it passes. UI thread only.
class HoverModel : public StateModel
{
public:
    // Timers run on `clock` (the system's when null).
    explicit HoverModel(Clock* clock = nullptr);
    ~HoverModel() override;

    // A stick's report: its device id, a value that is not read, the pad.
    virtual void handleHoverStateChanged(const QString& device, int value, int pad);
    // The present devices changed: applied pads of other devices go.
    void updateDevices(const QStringList& deviceIds);

    // device id -> pad, the settled reports.
    const QHash<QString, int>& hoveredPads() const { return m_hoveredPads; }
    const QHash<QString, int>& pendingHoveredPads() const { return m_pendingHoveredPads; }

private:
    QHash<QString, int> m_hoveredPads;
    QHash<QString, int> m_pendingHoveredPads;
    TimerSet m_timers;
};

} // namespace kadenzo
