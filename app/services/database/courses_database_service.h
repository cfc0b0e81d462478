#pragma once

#include "models/classes/chapter_loop.h"
#include "models/database/chapter.h"
#include "models/database/course.h"
#include "models/database/difficulty.h"
#include "models/database/tooltip.h"
#include "models/enums/chapter_level.h"
#include "models/responses/course_response.h"
#include "services/database/sql_value.h"

#include <QFuture>
#include <QList>

#include <cstdint>
#include <optional>
#include <vector>

namespace kadenzo
{

class DatabaseHandler;
class SqlConnection;

// The only reader and writer of the course tables: courses, chapters, their
// levels, parts, practice loops with their skill-tag links, and tooltips.
// Every statement runs on the SQL worker with outside values bound. Callable
// from the UI thread; futures complete there.
class CoursesDatabaseService
{
public:
    explicit CoursesDatabaseService(DatabaseHandler& handler);

    static Course transformCourse(const CourseResponse& course);
    static Chapter transformChapter(std::int64_t courseId, const ChapterResponse& chapter);

    // Each course with its chapters; a chapter sent with its parts replaces
    // the stored one with its parts and loops, one sent without keeps them.
    QFuture<QList<Course>> insertCourses(const QList<CourseResponse>& courses);
    QFuture<Course> insertCourse(const CourseResponse& course);
    // The chapter with its level rows, parts, loops and tag links; loops the
    // server no longer sends disappear.
    QFuture<Chapter> insertChapter(std::int64_t courseId, const ChapterResponse& chapter);
    QFuture<QList<Tooltip>> insertTooltips(const QList<TooltipResponse>& tooltips);
    QFuture<void> updateChapter(const Chapter& chapter);
    // Marks one loop completed.
    QFuture<void> updateChapterPart(std::int64_t loopId);
    // Marks every loop of the given loops' parts not completed.
    QFuture<void> clearTagProcess(const QList<ChapterLoop>& loops);

    QFuture<QList<Course>> getCourses();
    QFuture<QList<Chapter>> getChapters(std::int64_t courseId);
    QFuture<std::optional<Difficulty>> getChapterDifficulty(std::int64_t chapterId, ChapterLevel level);
    QFuture<std::vector<SqlRow>> getChapterPartByDifficulty(std::int64_t chapterId,
                                                            const QString& difficulty);
    // Every loop of the part left-joined with its tag links.
    QFuture<std::vector<SqlRow>> getTagsForPart(std::int64_t partId);
    QFuture<QList<Tooltip>> getTooltips();

private:
    static void storeCourse(SqlConnection& db, const CourseResponse& course);
    static void storeChapter(SqlConnection& db, std::int64_t courseId, const ChapterResponse& chapter);
    // REPLACE, or an upsert that keeps the row (and what hangs on it).
    static void writeChapterRow(SqlConnection& db, const Chapter& chapter, const ChapterResponse* source,
                                bool replace);
    static void storeChapterParts(SqlConnection& db, std::int64_t chapterId,
                                  const QList<ChapterPartResponse>& parts);

    DatabaseHandler& m_handler;
};

} // namespace kadenzo
