#pragma once

#include "services/api/course_content.h"

#include <functional>

namespace kadenzo::test
{

// The courses' content of a test: each call runs what the test set for it;
// unset, the stores are empty, a fetch succeeds at once storing nothing,
// there is no metal course (a course of id 0) and handed chapters go nowhere.
class TestCourseContent : public CourseContent
{
public:
    std::function<QFuture<QList<Chapter>>(const Course& course)> chapters;
    std::function<QFuture<QList<Tooltip>>()> tooltips;
    std::function<QFuture<void>(const Course& course)> fetchCourse;
    std::function<QFuture<Course>()> metalCourse;
    std::function<void(const QList<Chapter>& chapters)> chaptersHandedOver;

    QFuture<QList<Chapter>> getChapters(const Course& course) override
    {
        return chapters ? chapters(course) : QtFuture::makeReadyFuture(QList<Chapter>());
    }
    QFuture<QList<Tooltip>> getTooltips() override
    {
        return tooltips ? tooltips() : QtFuture::makeReadyFuture(QList<Tooltip>());
    }
    QFuture<void> getCourse(const Course& course) override
    {
        return fetchCourse ? fetchCourse(course) : QtFuture::makeReadyFuture();
    }
    QFuture<Course> loadMetalCourse() override
    {
        return metalCourse ? metalCourse() : QtFuture::makeReadyFuture(Course());
    }
    void updateChapters(const QList<Chapter>& handed) override
    {
        if (chaptersHandedOver)
        {
            chaptersHandedOver(handed);
        }
    }
};

} // namespace kadenzo::test
