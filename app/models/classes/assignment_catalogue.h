#pragma once

#include "models/enums/chapter_level.h"
#include "models/responses/classroom_responses.h"

#include <QList>
#include <QSet>
#include <QString>

#include <cstdint>
#include <optional>

namespace kadenzo
{

// The three course groups of the assignment picker.
enum class AssignmentDifficulty
{
    beginner,
    intermediate,
    advanced,
};

// The picker's view of the assignable catalogue. Pure functions; any thread.
namespace AssignmentCatalogue
{
// "Beginner", "Intermediate", "Advanced".
QString label(AssignmentDifficulty difficulty);
// "Basic", "Moderate", "Challenging".
QString levelLabel(ChapterLevel level);

// A course is in a group when its name holds the group's label; a course
// whose name holds "Started" is a beginner's course too.
bool belongsTo(const CourseAssignmentResponse& course, AssignmentDifficulty difficulty);

// The courses of `difficulty` in the given order. With tags selected, only
// chapters that carry one of them (in any of their levels) stay, and a course
// without such chapters goes.
QList<CourseAssignmentResponse> filter(const QList<CourseAssignmentResponse>& courses,
                                       AssignmentDifficulty difficulty,
                                       const QSet<std::int64_t>& selectedTagIds);

// Sorted by `level`, lowest first; equal levels keep the server's order.
QList<CourseAssignmentResponse> sortedCourses(QList<CourseAssignmentResponse> courses);
QList<ChapterAssignmentResponse> sortedChapters(QList<ChapterAssignmentResponse> chapters);

// The chapter part id and the tag ids of one level of a chapter.
std::optional<std::int64_t> partId(const ChapterAssignmentResponse& chapter, ChapterLevel level);
const QList<std::int64_t>& tagIds(const ChapterAssignmentResponse& chapter, ChapterLevel level);

// The assignment a check item adds for one level of a chapter.
HomeworkAssignmentResponse assignmentFor(const QString& courseName, const ChapterAssignmentResponse& chapter,
                                         ChapterLevel level);
} // namespace AssignmentCatalogue

} // namespace kadenzo
