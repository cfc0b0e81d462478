#pragma once

#include "models/database/course.h"
#include "models/database/tooltip.h"

#include <QList>

namespace kadenzo
{

// The course catalogue as the services refresh it: the course reads hand it
// what they stored, the activity tracking tells it once sessions are posted.
class CourseState
{
public:
    virtual ~CourseState() = default;

    // The stored courses ordered by level; notifies.
    virtual void updateCourses(QList<Course> courses) = 0;
    // The glossary tooltips; notifies.
    virtual void updateTooltips(QList<Tooltip> tooltips) = 0;
    // The ended sessions are posted: the progress the server keeps may have
    // changed, and those who show it read it again.
    virtual void progressPosted() = 0;
};

} // namespace kadenzo
