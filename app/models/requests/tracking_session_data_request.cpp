/*
 * Turns one played note into a record and writes it as a JSON object. A judged hit passes through
 * fromNoteHit(), which copies the judgement and the matched song note. writeJson() then emits the
 * fields through the caller's writer, so the records of a session can share one string;
 * toJsonText() uses the same path for a single record.
 */
#include "models/requests/tracking_session_data_request.h"

namespace kadenzo
{
QString timingAccuracyWireText(TimingAccuracy accuracy)
{
    // There is no default case, so compilers that check enum switches can report a new judgement
    // not listed here. Until it is listed it goes out as "Misplayed".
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
    // Without a matched note the three ref fields stay empty and go out as null.
    if (hit.midi)
    {
        record.refNote = hit.midi->note;
        record.refTime = hit.midi->timestamp;
        record.refVelocity = hit.midi->velocity;
    }
    // Early and late hits get 0.0 just like missed ones; only timingAccuracyType tells them apart.
    record.timingAccuracy = hit.timingAccuracy == TimingAccuracy::perfect ? 1.0 : 0.0;
    record.dynamicConsistency = hit.dynamicConsistency;
    return record;
}

void TrackingSessionDataRequest::writeJson(JsonTextWriter& writer) const
{
    writer.raw('{');
    writer.key("note", true);
    writer.integer(note);
    writer.key("time");
    writer.real(time);
    writer.key("velocity");
    writer.integer(velocity);
    writer.key("timingAccuracyType");
    writer.text(timingAccuracyType);
    writer.key("streak");
    writer.integer(streak);
    writer.key("refNote");
    writer.integer(refNote);
    writer.key("refTime");
    writer.real(refTime);
    writer.key("refVelocity");
    writer.integer(refVelocity);
    writer.key("timingAccuracy");
    writer.real(timingAccuracy);
    writer.key("dynamicConsistency");
    writer.real(dynamicConsistency);
    // No comma follows the brace: separating records is left to the caller.
    writer.raw('}');
}

std::string TrackingSessionDataRequest::toJsonText() const
{
    std::string text;
    JsonTextWriter writer(text);
    writeJson(writer);
    return text;
}

} // namespace kadenzo
