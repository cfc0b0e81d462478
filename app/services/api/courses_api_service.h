#pragma once

#include "models/database/chapter.h"
#include "models/responses/course_response.h"
#include "models/responses/profile_course_achievements.h"
#include "models/responses/skill_tag_response.h"
#include "services/read_then_store.h"
#include "services/state/course_state.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>
#include <exception>
#include <optional>

namespace kadenzo
{

class ApiClient;
class CoursesDatabaseService;

// The course catalogue's REST calls. A failed call comes as ErrorResponse
// ("network-issue" without a response), a malformed answer as
// ReadingFailure before anything is stored. UI thread only.
class CoursesApiService
{
public:
    CoursesApiService(ApiClient& client, CoursesDatabaseService& database);

    // Stores the courses (with their chapters) and hands them, ordered by
    // level, to `courses` (the course model); an empty catalogue stores and tells nothing.
    QFuture<void> getCourses(CourseState* courses);
    QFuture<void> getCourse(std::int64_t courseId);
    QFuture<void> getChapter(std::int64_t courseId, std::int64_t chapterId);
    QFuture<void> getTooltips(CourseState* courses);
    // The same two reads with their storing held back: each completes with
    // the step that stores (and tells `courses`) what arrived.
    StagedRead fetchCourses(CourseState* courses);
    StagedRead fetchTooltips(CourseState* courses);
    // On the plain client; nothing stored.
    QFuture<QList<SkillTagResponse>> getAllSkillTags();
    // The own profile's (no user id; every course is stored) or another
    // user's (nothing stored) course achievements, ordered by course level.
    QFuture<QList<ProfileCourseAchievements>> getAllCourseChapters(const std::optional<QString>& userId);

    // The chapter's cover picture under the environment in force.
    QString coverArt(std::int64_t courseId, std::int64_t chapterId) const;

    static std::exception_ptr handleError(std::exception_ptr error);

private:
    ApiClient& m_client;
    CoursesDatabaseService& m_database;
    // Owns the service's pending chains; declared last, so they go first.
    QObject m_owner;
};

} // namespace kadenzo
