/*
 * Passes each usage event to one process-wide recorder, which starts empty, so events are dropped
 * until setUsageEventRecorder installs one.
 */
#include "services/analytics/usage_event_stand_in.h"

namespace kadenzo
{
namespace
{
UsageEventRecorder& recorder()
{
    static UsageEventRecorder instance;
    return instance;
}
} // namespace

void reportUsageEvent(const QString& name, const QVariantList& orderedParameters)
{
    if (recorder())
    {
        recorder()(name, orderedParameters);
    }
}

void setUsageEventRecorder(UsageEventRecorder recorder)
{
    // The parameter hides the function of the same name, hence the qualified call.
    kadenzo::recorder() = std::move(recorder);
}

} // namespace kadenzo
