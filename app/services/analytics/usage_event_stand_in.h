#pragma once

#include <QString>
#include <QVariantList>

#include <functional>

namespace kadenzo
{

// Reports one usage event by name with its values in the event's key order.
// The usage-event reporter takes over this call; until then the event goes
// to the recorder (tests) or is dropped. UI thread.
void reportUsageEvent(const QString& name, const QVariantList& orderedParameters);

// Tests record the events here; an empty function stops recording.
void setUsageEventRecorder(std::function<void(const QString&, const QVariantList&)> recorder);

} // namespace kadenzo
