/*
 * Holds each report in m_pendingHoveredPads and lets a timer copy it to m_hoveredPads, with a
 * notification, if the device still points at the same pad by then.
 */
#include "models/state/hover_model.h"

namespace kadenzo
{

namespace
{
constexpr int kSettleMs = 150;
}

HoverModel::HoverModel(Clock* clock) : m_timers(clockOrSystem(clock)) {}

HoverModel::~HoverModel() = default;

void HoverModel::handleHoverStateChanged(const QString& device, int, int pad)
{
    m_pendingHoveredPads.insert(device, pad);
    m_timers.start(kSettleMs,
                   [this, device, pad]()
                   {
                       // The default of -1 would match a reported pad of -1 for a device without
                       // an entry; contains rules that out.
                       if (m_pendingHoveredPads.value(device, -1) == pad &&
                           m_pendingHoveredPads.contains(device))
                       {
                           m_hoveredPads.insert(device, pad);
                           notifyListeners();
                       }
                   });
}

void HoverModel::updateDevices(const QStringList& deviceIds)
{
    for (auto entry = m_hoveredPads.begin(); entry != m_hoveredPads.end();)
    {
        // erase returns the following entry, so the loop advances exactly once either way.
        entry = deviceIds.contains(entry.key()) ? std::next(entry) : m_hoveredPads.erase(entry);
    }
    notifyListeners();
}

} // namespace kadenzo
