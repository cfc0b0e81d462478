/*
 * Selects, orders and converts the courses and chapters a homework assignment can be made from.
 * Difficulty belongs to a course and is read from its name, while level chooses one of a chapter's
 * three parts, each with its own id and tags. The functions return new values and leave their
 * input as it was, except tagIds, which returns a reference into its argument. assignmentFor joins
 * a chosen chapter and level into the final record.
 */
#include "models/classes/assignment_catalogue.h"

#include <algorithm>

namespace kadenzo::AssignmentCatalogue
{

// Also the search word in belongsTo: rewording or translating it changes which courses a
// difficulty finds.
QString label(AssignmentDifficulty difficulty)
{
    switch (difficulty)
    {
    case AssignmentDifficulty::beginner:
        return QStringLiteral("Beginner");
    case AssignmentDifficulty::intermediate:
        return QStringLiteral("Intermediate");
    case AssignmentDifficulty::advanced:
        return QStringLiteral("Advanced");
    }
    return {};
}

QString levelLabel(ChapterLevel level)
{
    switch (level)
    {
    case ChapterLevel::basic:
        return QStringLiteral("Basic");
    case ChapterLevel::moderate:
        return QStringLiteral("Moderate");
    case ChapterLevel::challenging:
        return QStringLiteral("Challenging");
    }
    return {};
}

// A case-sensitive search in the course name. A name holding two of the words belongs to both
// difficulties, and one holding none belongs to no difficulty, so `filter` drops it.
bool belongsTo(const CourseAssignmentResponse& course, AssignmentDifficulty difficulty)
{
    if (course.name.contains(label(difficulty)))
    {
        return true;
    }
    // Lets a name such as "Getting Started" count as beginner although the label is missing from
    // it.
    return difficulty == AssignmentDifficulty::beginner && course.name.contains(QLatin1String("Started"));
}

namespace
{
bool carriesAny(const QList<std::int64_t>& tags, const QSet<std::int64_t>& selected)
{
    // One shared tag is enough; the selected tags are alternatives, not all required.
    return std::any_of(tags.begin(), tags.end(),
                       [&selected](std::int64_t id) { return selected.contains(id); });
}
} // namespace

QList<CourseAssignmentResponse> filter(const QList<CourseAssignmentResponse>& courses,
                                       AssignmentDifficulty difficulty,
                                       const QSet<std::int64_t>& selectedTagIds)
{
    QList<CourseAssignmentResponse> result;
    for (const CourseAssignmentResponse& course : courses)
    {
        if (!belongsTo(course, difficulty))
        {
            continue;
        }
        // No selection means no tag filter: the course is kept with its full chapter list, even an
        // empty one.
        if (selectedTagIds.isEmpty())
        {
            result.append(course);
            continue;
        }
        // Works on a copy whose chapters are refilled, so the caller's list keeps its own.
        CourseAssignmentResponse kept = course;
        kept.chapters.clear();
        for (const ChapterAssignmentResponse& chapter : course.chapters)
        {
            // A match at one level keeps the whole chapter, including the parts whose tags do not
            // match.
            if (carriesAny(chapter.basicTags, selectedTagIds) ||
                carriesAny(chapter.moderateTags, selectedTagIds) ||
                carriesAny(chapter.challengingTags, selectedTagIds))
            {
                kept.chapters.append(chapter);
            }
        }
        // A course left without a matching chapter disappears from the result.
        if (!kept.chapters.isEmpty())
        {
            result.append(std::move(kept));
        }
    }
    return result;
}

QList<CourseAssignmentResponse> sortedCourses(QList<CourseAssignmentResponse> courses)
{
    // Stable, so courses of equal level keep the order they came in. The list is taken by value,
    // and the caller's order is untouched.
    std::stable_sort(courses.begin(), courses.end(),
                     [](const CourseAssignmentResponse& a, const CourseAssignmentResponse& b)
                     { return a.level < b.level; });
    return courses;
}

QList<ChapterAssignmentResponse> sortedChapters(QList<ChapterAssignmentResponse> chapters)
{
    std::stable_sort(chapters.begin(), chapters.end(),
                     [](const ChapterAssignmentResponse& a, const ChapterAssignmentResponse& b)
                     { return a.level < b.level; });
    return chapters;
}

std::optional<std::int64_t> partId(const ChapterAssignmentResponse& chapter, ChapterLevel level)
{
    switch (level)
    {
    case ChapterLevel::basic:
        return chapter.basicId;
    case ChapterLevel::moderate:
        return chapter.moderateId;
    case ChapterLevel::challenging:
        return chapter.challengingId;
    }
    return std::nullopt;
}

// The reference points into `chapter` and is valid only as long as that object lives, so do not
// keep the result of a call on a temporary.
const QList<std::int64_t>& tagIds(const ChapterAssignmentResponse& chapter, ChapterLevel level)
{
    switch (level)
    {
    case ChapterLevel::moderate:
        return chapter.moderateTags;
    case ChapterLevel::challenging:
        return chapter.challengingTags;
    case ChapterLevel::basic:
        break;
    }
    // Basic doubles as the fallback, since a returned reference needs an existing list for any
    // value.
    return chapter.basicTags;
}

HomeworkAssignmentResponse assignmentFor(const QString& courseName, const ChapterAssignmentResponse& chapter,
                                         ChapterLevel level)
{
    HomeworkAssignmentResponse assignment;
    // When partId gives no id, the assignment carries 0.
    assignment.chapterPartId = partId(chapter, level).value_or(0);
    assignment.courseId = chapter.courseId;
    assignment.chapterId = chapter.chapterId;
    assignment.songTitle = chapter.songTitle;
    assignment.courseName = courseName;
    // Two different things: chapterLevel copies the chapter's own level, while `difficulty` is the
    // text of the chosen part, such as "Moderate".
    assignment.chapterLevel = chapter.level;
    assignment.difficulty = levelLabel(level);
    return assignment;
}

} // namespace kadenzo::AssignmentCatalogue
