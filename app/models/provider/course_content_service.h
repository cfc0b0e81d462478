#pragma once

#include "services/api/course_content.h"

namespace kadenzo
{

class CoursesApiService;
class CoursesDatabaseService;
class ModelRegistry;

// The courses' content from the local database, the backend and the course
// model of `models` (looked up on each call: the model may come later than
// the service). The services and the registry outlive it. UI thread.
class CourseContentService : public CourseContent
{
public:
    CourseContentService(CoursesDatabaseService& database, CoursesApiService& api, ModelRegistry& models);

    QFuture<QList<Chapter>> getChapters(const Course& course) override;
    QFuture<QList<Tooltip>> getTooltips() override;
    QFuture<void> getCourse(const Course& course) override;
    // Fails when there is no course model to look in.
    QFuture<Course> loadMetalCourse() override;
    // Nothing without a course model.
    void updateChapters(const QList<Chapter>& chapters) override;

private:
    CoursesDatabaseService& m_database;
    CoursesApiService& m_api;
    ModelRegistry& m_models;
};

} // namespace kadenzo
