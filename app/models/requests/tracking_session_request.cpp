/*
 * Writes a whole play session as one JSON text, the session's own fields first and then its
 * records, all through one writer.
 */
#include "models/requests/tracking_session_request.h"

namespace kadenzo
{

std::string TrackingSessionRequest::toJsonText() const
{
    // The room reserved for 1000 records is 200300 characters. It is an estimate: longer text
    // still fits, at the price of a reallocation.
    std::string text;
    // A record takes about 200 characters.
    text.reserve(300 + static_cast<std::size_t>(data.size()) * 200);
    JsonTextWriter writer(text);
    writer.raw('{');
    writer.key("startTs", true);
    writer.integer(startTs);
    writer.key("endTs");
    writer.integer(endTs);
    writer.key("playMode");
    writer.text(wireText(playMode));
    writer.key("chapterPartId");
    writer.integer(chapterPartId);
    writer.key("chapterPartLoopId");
    writer.integer(chapterPartLoopId);
    writer.key("totalNotes");
    writer.integer(totalNotes);
    writer.key("totalNotesHands");
    writer.integer(totalNotesHands);
    writer.key("totalNotesFeet");
    writer.integer(totalNotesFeet);
    writer.key("sections");
    writer.null();
    writer.key("loopCompleted");
    writer.integer(loopCompleted);
    writer.key("data");
    writer.raw('[');
    bool first = true;
    for (const TrackingSessionDataRequest& record : data)
    {
        // The comma goes before each record but the first, so none trails the last one and a
        // session without records gives [].
        if (!first)
        {
            writer.raw(',');
        }
        first = false;
        record.writeJson(writer);
    }
    writer.raw(']');
    writer.raw('}');
    return text;
}

} // namespace kadenzo
