#pragma once

#include "models/responses/profile_response.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

namespace kadenzo
{

class JsonReader;

// A user's classroom role.
enum class ClassroomStatus
{
    none,
    teacher,
    student,
    invited,
};

// A user's activity summary for the profile screens.
struct ProfileActivityResponse
{
    std::int64_t totalHits = 0;
    std::int64_t playingTime = 0;  // seconds
    std::int64_t lastActivity = 0; // Unix seconds, 0 for never
    std::int64_t tensionRods = 0;
    std::int64_t drumHeads = 0;
    std::int64_t drumKeys = 0;
    std::int64_t totalTensionRods = 0;
    std::int64_t totalDrumHeads = 0;
    std::int64_t totalDrumKeys = 0;
    std::optional<QString> classroomStatus;
    std::optional<QString> teacherName;
    std::optional<std::int64_t> activeStudents;
    std::optional<std::int64_t> invitations;
    std::optional<std::int64_t> notes;
    std::optional<std::int64_t> totalAssignments;
    std::optional<std::int64_t> completedAssignments;

    // The role named exactly ("teacher", not "Teacher"); none otherwise.
    ClassroomStatus status() const;

    static ProfileActivityResponse read(const JsonReader& reader);
};

// One social notification.
struct NotificationResponse
{
    QString id;
    QString title;
    QString body;
    QDateTime createdAt;
    std::optional<ProfileResponse> destinationUser;

    static NotificationResponse read(const JsonReader& reader);
};

} // namespace kadenzo
