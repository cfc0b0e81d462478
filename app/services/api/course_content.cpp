/*
 * Reads a course's chapters from the store and, when there are none, fetches the course and reads
 * a second time. One completer carries the outcome of all three steps, so a failure at any of them
 * ends the returned future.
 */
#include "services/api/course_content.h"

#include "services/async_helpers.h"

namespace kadenzo
{

QFuture<QList<Chapter>> courseChapters(CourseContent& content, const Course& course)
{
    Completer<QList<Chapter>> completer;
    auto failed = [completer](std::exception_ptr error) { completer.fail(error); };
    CourseContent* source = &content;
    whenFinished(
        unowned, source->getChapters(course),
        [completer, course, failed, source](QList<Chapter> chapters)
        {
            if (!chapters.isEmpty())
            {
                completer.complete(std::move(chapters));
                return;
            }
            // The second read is forwarded even when it is empty, so a course without chapters
            // gives an empty list and no further fetch.
            whenFinished(
                unowned, source->getCourse(course),
                [completer, course, source]() { forward(source->getChapters(course), completer); }, failed);
        },
        failed);
    return completer.future();
}

} // namespace kadenzo
