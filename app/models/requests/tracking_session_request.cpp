#include "models/requests/tracking_session_request.h"

namespace kadenzo
{
namespace
{
nlohmann::ordered_json orNull(const std::optional<std::int64_t>& value)
{
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}
} // namespace

nlohmann::ordered_json TrackingSessionRequest::toJson() const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["startTs"] = startTs;
    json["endTs"] = endTs;
    json["playMode"] = wireText(playMode).toStdString();
    json["chapterPartId"] = orNull(chapterPartId);
    json["chapterPartLoopId"] = orNull(chapterPartLoopId);
    json["totalNotes"] = orNull(totalNotes);
    json["totalNotesHands"] = orNull(totalNotesHands);
    json["totalNotesFeet"] = orNull(totalNotesFeet);
    json["sections"] = nullptr;
    json["loopCompleted"] = orNull(loopCompleted);
    nlohmann::ordered_json records = nlohmann::ordered_json::array();
    records.get_ref<nlohmann::ordered_json::array_t&>().reserve(static_cast<std::size_t>(data.size()));
    for (const TrackingSessionDataRequest& record : data)
    {
        records.push_back(record.toJson());
    }
    json["data"] = std::move(records);
    return json;
}

} // namespace kadenzo
