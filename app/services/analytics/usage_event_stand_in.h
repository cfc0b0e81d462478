#pragma once

#include <QString>
#include <QVariantList>

#include <functional>

namespace kadenzo
{

// Reports one usage event with its parameters in the catalogue's order.
// Stands in for the usage-event catalogue until it is wired; a recorder set
// by tests sees every event. UI thread only.
void reportUsageEvent(const QString& name, const QVariantList& orderedParameters);

using UsageEventRecorder = std::function<void(const QString& name, const QVariantList& orderedParameters)>;
// Replaces the recorder (an empty one stops recording).
void setUsageEventRecorder(UsageEventRecorder recorder);

} // namespace kadenzo
