#include "models/requests/tracking_session_data_request.h"

#include <cmath>

namespace kadenzo
{
namespace
{

template <typename T> nlohmann::ordered_json orNull(const std::optional<T>& value)
{
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

// The writer keeps a fraction part on whole reals (1.0); a value JSON cannot
// hold goes out as null.
nlohmann::ordered_json realOrNull(const std::optional<double>& value)
{
    if (!value || !std::isfinite(*value))
    {
        return nullptr;
    }
    return *value;
}

} // namespace

QString timingAccuracyWireText(TimingAccuracy accuracy)
{
    switch (accuracy)
    {
    case TimingAccuracy::missed:
        return QStringLiteral("Missed");
    case TimingAccuracy::early:
        return QStringLiteral("Early");
    case TimingAccuracy::perfect:
        return QStringLiteral("Perfect");
    case TimingAccuracy::late:
        return QStringLiteral("Late");
    case TimingAccuracy::misplayed:
        break;
    }
    return QStringLiteral("Misplayed");
}

TrackingSessionDataRequest TrackingSessionDataRequest::fromNoteHit(const NoteHit& hit)
{
    TrackingSessionDataRequest record;
    record.note = hit.note;
    record.time = hit.time;
    record.velocity = hit.velocity;
    record.timingAccuracyType = timingAccuracyWireText(hit.timingAccuracy);
    record.streak = hit.streak;
    if (hit.midi)
    {
        record.refNote = hit.midi->note;
        record.refTime = hit.midi->timestamp;
        record.refVelocity = hit.midi->velocity;
    }
    record.timingAccuracy = hit.timingAccuracy == TimingAccuracy::perfect ? 1.0 : 0.0;
    record.dynamicConsistency = hit.dynamicConsistency;
    return record;
}

nlohmann::ordered_json TrackingSessionDataRequest::toJson() const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["note"] = note;
    json["time"] = realOrNull(time);
    json["velocity"] = orNull(velocity);
    json["timingAccuracyType"] =
        timingAccuracyType ? nlohmann::ordered_json(timingAccuracyType->toStdString()) : nullptr;
    json["streak"] = orNull(streak);
    json["refNote"] = orNull(refNote);
    json["refTime"] = realOrNull(refTime);
    json["refVelocity"] = orNull(refVelocity);
    json["timingAccuracy"] = realOrNull(timingAccuracy);
    json["dynamicConsistency"] = realOrNull(dynamicConsistency);
    return json;
}

} // namespace kadenzo
