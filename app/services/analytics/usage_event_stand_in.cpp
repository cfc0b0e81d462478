#include "services/analytics/usage_event_stand_in.h"

namespace kadenzo
{

namespace
{
std::function<void(const QString&, const QVariantList&)>& recorder()
{
    static std::function<void(const QString&, const QVariantList&)> function;
    return function;
}
} // namespace

void reportUsageEvent(const QString& name, const QVariantList& orderedParameters)
{
    if (recorder())
    {
        recorder()(name, orderedParameters);
    }
}

void setUsageEventRecorder(std::function<void(const QString&, const QVariantList&)> recorder_)
{
    recorder() = std::move(recorder_);
}

} // namespace kadenzo
