/*
 * Passes each request for course content on to the place that holds it and keeps no content
 * itself. Chapters and tooltips are read from the database and a course is requested from the API,
 * while the Metal course and chapter updates go through the course model.
 */
#include "models/provider/course_content_service.h"

#include "models/provider/model_registry.h"
#include "models/state/course_model.h"
#include "services/api/courses_api_service.h"
#include "services/async_helpers.h"
#include "services/database/courses_database_service.h"

#include <stdexcept>

namespace kadenzo
{

CourseContentService::CourseContentService(CoursesDatabaseService& database, CoursesApiService& api,
                                           ModelRegistry& models)
    : m_database(database), m_api(api), m_models(models)
{
}

QFuture<QList<Chapter>> CourseContentService::getChapters(const Course& course)
{
    return m_database.getChapters(course.id);
}

QFuture<QList<Tooltip>> CourseContentService::getTooltips()
{
    return m_database.getTooltips();
}

QFuture<void> CourseContentService::getCourse(const Course& course)
{
    return m_api.getCourse(course.id);
}

QFuture<Course> CourseContentService::loadMetalCourse()
{
    CourseModel* courses = m_models.get<CourseModel>();
    if (!courses)
    {
        // The error travels in the future, so callers meet a missing model where they handle a
        // failed load, not as an exception thrown by the call.
        return failedFuture<Course>(
            std::make_exception_ptr(std::runtime_error("There is no course model to look in")));
    }
    return courses->loadMetalCourse();
}

void CourseContentService::updateChapters(const QList<Chapter>& chapters)
{
    if (CourseModel* courses = m_models.get<CourseModel>())
    {
        courses->updateChapters(chapters);
    }
}

} // namespace kadenzo
