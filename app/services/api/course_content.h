#pragma once

#include "models/database/chapter.h"
#include "models/database/course.h"
#include "models/database/tooltip.h"

#include <QFuture>
#include <QList>

namespace kadenzo
{

// What the course pages and the shell read of the courses: a course's
// stored chapters, the stored glossary, a course fetched and stored from
// the backend, the metal course of the catalogue and the chapters handed to
// the course model. The app gives its own; tests give theirs. UI thread.
class CourseContent
{
public:
    virtual ~CourseContent() = default;

    virtual QFuture<QList<Chapter>> getChapters(const Course& course) = 0;
    virtual QFuture<QList<Tooltip>> getTooltips() = 0;
    virtual QFuture<void> getCourse(const Course& course) = 0;
    virtual QFuture<Course> loadMetalCourse() = 0;
    virtual void updateChapters(const QList<Chapter>& chapters) = 0;
};

// The course's stored chapters from `content`; when none are stored yet, the
// course is fetched first and they are read again. Fails as those do.
// `content` outlives the reads.
QFuture<QList<Chapter>> courseChapters(CourseContent& content, const Course& course);

} // namespace kadenzo
