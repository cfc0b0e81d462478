#pragma once

#include <QString>
#include <QVariantList>

#include <functional>

namespace kadenzo
{

// Stands in for the usage-event reporter until it exists: an event is a name
// and its parameters in order. Nothing leaves the app; a recorder, when set
// (tests), sees every event. UI thread only.
using UsageEventRecorder = std::function<void(const QString& name, const QVariantList& orderedParameters)>;

inline UsageEventRecorder& usageEventRecorder()
{
    static UsageEventRecorder recorder;
    return recorder;
}

inline void reportUsageEvent(const QString& name, const QVariantList& orderedParameters)
{
    if (const UsageEventRecorder& recorder = usageEventRecorder())
    {
        recorder(name, orderedParameters);
    }
}

} // namespace kadenzo
