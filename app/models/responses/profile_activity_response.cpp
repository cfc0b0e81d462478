/*
 * Reads the profile's activity summary and the social notifications from JSON. The summary keeps
 * the classroom role as the text received, and status() maps it to the enum on each call, so an
 * unknown role does not stop the reading. A notification is stricter with its date: text that does
 * not parse is reported through the reader's fail().
 */
#include "models/responses/profile_activity_response.h"

#include "models/classes/iso_date_time.h"
#include "services/api/reading_failure.h"

namespace kadenzo
{

ClassroomStatus ProfileActivityResponse::status() const
{
    // Comparing an empty optional with a text gives false, so a missing role falls through all
    // three tests to none, as does an unlisted text such as "admin".
    if (classroomStatus == QLatin1String("teacher"))
    {
        return ClassroomStatus::teacher;
    }
    if (classroomStatus == QLatin1String("student"))
    {
        return ClassroomStatus::student;
    }
    if (classroomStatus == QLatin1String("invited"))
    {
        return ClassroomStatus::invited;
    }
    return ClassroomStatus::none;
}

ProfileActivityResponse ProfileActivityResponse::read(const JsonReader& reader)
{
    ProfileActivityResponse activity;
    activity.totalHits = reader.requireInt("totalHits");
    activity.playingTime = reader.requireInt("playingTime");
    activity.lastActivity = reader.requireInt("lastActivity");
    activity.tensionRods = reader.requireInt("tensionRods");
    activity.drumHeads = reader.requireInt("drumHeads");
    activity.drumKeys = reader.requireInt("drumKeys");
    activity.totalTensionRods = reader.requireInt("totalTensionRods");
    activity.totalDrumHeads = reader.requireInt("totalDrumHeads");
    activity.totalDrumKeys = reader.requireInt("totalDrumKeys");
    // From here on the fields may have no value. A missing count is not the same as 0, so test it
    // before use.
    activity.classroomStatus = reader.optionalText("classroomStatus");
    activity.teacherName = reader.optionalText("teacherName");
    activity.activeStudents = reader.optionalInt("activeStudents");
    activity.invitations = reader.optionalInt("invitations");
    activity.notes = reader.optionalInt("notes");
    activity.totalAssignments = reader.optionalInt("totalAssignments");
    activity.completedAssignments = reader.optionalInt("completedAssignments");
    return activity;
}

NotificationResponse NotificationResponse::read(const JsonReader& reader)
{
    NotificationResponse notification;
    notification.id = reader.requireText("id");
    notification.title = reader.requireText("title");
    notification.body = reader.requireText("body");
    // Both keys are required, yet their values are dropped: the struct has no fields for them.
    reader.requireBool("hasRead");
    reader.requireInt("type");
    const JsonReader created = reader.at("createdAt");
    const auto createdAt = parseIsoDateTime(created.toText());
    if (!createdAt)
    {
        // As with the classroom dates, this call must not return, because createdAt is
        // dereferenced right after it.
        created.fail();
    }
    notification.createdAt = *createdAt;
    // Null leaves destinationUser empty; anything else must read as a full profile.
    if (const JsonReader user = reader.at("destinationUser"); !user.isNull())
    {
        notification.destinationUser = ProfileResponse::read(user);
    }
    return notification;
}

} // namespace kadenzo
