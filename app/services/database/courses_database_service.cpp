/*
 * Stores server course data in the local SQLite tables and reads it back as models. The insert,
 * update and get calls queue a job on the handler's SQL worker and return a future. Inserts turn a
 * response into a model, bind its values in a fixed column order and run in one transaction; reads
 * select the same lists and decode each row by position. A chapter is written in one of two ways:
 * a full replacement, or an in-place update that keeps its stored parts.
 */
#include "services/database/courses_database_service.h"

#include "services/database/database_handler.h"

#include <stdexcept>

namespace kadenzo
{
namespace
{

// storeCourse binds its values in this order and readCourse decodes by index, so news is column
// 10. A new column also needs a place in both functions and in the count of 11 passed to
// placeholders.
constexpr const char* kCourseColumns =
    "id, level, title, description, summary, chapter_count, earned_tension_rods, "
    "earned_drum_heads, earned_drum_keys, is_tutorial, news";
// Names must be separated by exactly a comma and one space, across the joined literals too,
// because writeChapterRow and updateChapter split on that. The order must match chapterValues and
// the indexes in readChapter, and id must stay first because the upsert skips entry 0.
constexpr const char* kChapterColumns =
    "id, level, title, description, bpms, bpm, time_signatures, song_title, artist, course_id, has_vocals, "
    "has_instrumentals, has_album_art, earned_basic_tension_rods, earned_moderate_tension_rods, "
    "earned_drum_head, "
    "recently_unlocked_moderate, recently_unlocked_challenging, basic_student_unlocked, "
    "moderate_student_unlocked, "
    "challenging_student_unlocked";
constexpr int kChapterColumnCount = 21;

// A null QString becomes an empty text, not NULL, so it still satisfies the NOT NULL text columns.
SqlValue asText(const QString& value)
{
    return value.toStdString();
}

SqlValue flag(bool value)
{
    return std::int64_t{value ? 1 : 0};
}

SqlValue optionalFlag(const std::optional<bool>& value)
{
    return value ? flag(*value) : SqlValue{};
}

// A stored row's column; a NULL or a value of another type fails the read.
std::int64_t integerAt(const SqlRow& row, std::size_t column)
{
    if (const auto* value = std::get_if<std::int64_t>(&row.at(column).second))
    {
        return *value;
    }
    throw std::runtime_error("course tables: column " + row.at(column).first + " is not an integer");
}

// For columns where NULL is an expected state, such as the student flags. A value of another type
// also reads as 0 here instead of throwing.
std::int64_t integerOrZero(const SqlRow& row, std::size_t column)
{
    const auto* value = std::get_if<std::int64_t>(&row.at(column).second);
    return value ? *value : 0;
}

QString textAt(const SqlRow& row, std::size_t column)
{
    if (const auto* value = std::get_if<std::string>(&row.at(column).second))
    {
        return QString::fromStdString(*value);
    }
    throw std::runtime_error("course tables: column " + row.at(column).first + " is not a text");
}

// SQLite turns a whole real into an integer in a column declared INTEGER, as chapters.bpm is. A
// bpm of 120.0 comes back as integer 120 and needs the fallback, while 92.5 stays real. NULL and
// text still throw in integerAt.
double numberAt(const SqlRow& row, std::size_t column)
{
    if (const auto* real = std::get_if<double>(&row.at(column).second))
    {
        return *real;
    }
    return static_cast<double>(integerAt(row, column));
}

Course readCourse(const SqlRow& row)
{
    Course course;
    course.id = integerAt(row, 0);
    course.level = integerAt(row, 1);
    course.title = textAt(row, 2);
    course.description = textAt(row, 3);
    course.summary = textAt(row, 4);
    course.chapterCount = integerAt(row, 5);
    course.earnedTensionRods = integerAt(row, 6);
    course.earnedDrumHeads = integerAt(row, 7);
    course.earnedDrumKeys = integerAt(row, 8);
    course.isTutorial = integerAt(row, 9);
    // NULL leaves the field unset, which keeps a course without news distinct from one with an
    // empty text.
    if (const auto* news = std::get_if<std::string>(&row.at(10).second))
    {
        course.news = QString::fromStdString(*news);
    }
    return course;
}

Chapter readChapter(const SqlRow& row)
{
    Chapter chapter;
    chapter.id = integerAt(row, 0);
    chapter.level = integerAt(row, 1);
    chapter.title = textAt(row, 2);
    chapter.description = textAt(row, 3);
    chapter.bpms = textAt(row, 4);
    chapter.bpm = numberAt(row, 5);
    chapter.timeSignatures = textAt(row, 6);
    chapter.songTitle = textAt(row, 7);
    chapter.artist = textAt(row, 8);
    chapter.courseId = integerAt(row, 9);
    chapter.hasVocals = integerAt(row, 10);
    chapter.hasInstrumentals = integerAt(row, 11);
    chapter.hasAlbumArt = integerAt(row, 12);
    chapter.earnedBasicTensionRods = integerAt(row, 13);
    chapter.earnedModerateTensionRods = integerAt(row, 14);
    chapter.earnedDrumHead = integerAt(row, 15);
    chapter.recentlyUnlockedModerate = integerOrZero(row, 16);
    chapter.recentlyUnlockedChallenging = integerOrZero(row, 17);
    // From here on a NULL flag and a stored 0 look the same, so writing this chapter back through
    // updateChapter turns NULL into 0.
    chapter.basicStudentUnlocked = integerOrZero(row, 18);
    chapter.moderateStudentUnlocked = integerOrZero(row, 19);
    chapter.challengingStudentUnlocked = integerOrZero(row, 20);
    return chapter;
}

Tooltip readTooltip(const SqlRow& row)
{
    return Tooltip{integerAt(row, 0), textAt(row, 1), textAt(row, 2)};
}

// Builds the 21 values in kChapterColumns order. The transform has already reduced an absent
// student flag to 0, so the response is passed along to tell the two apart. With nullptr, as
// updateChapter passes, the chapter's own integers are written.
std::vector<SqlValue> chapterValues(const Chapter& chapter, const ChapterResponse* source)
{
    // The student flags are NULL when the server did not send them.
    const SqlValue basic = source ? optionalFlag(source->basicStudentUnlocked) : chapter.basicStudentUnlocked;
    const SqlValue moderate =
        source ? optionalFlag(source->moderateStudentUnlocked) : chapter.moderateStudentUnlocked;
    const SqlValue challenging =
        source ? optionalFlag(source->challengingStudentUnlocked) : chapter.challengingStudentUnlocked;
    return {chapter.id,
            chapter.level,
            asText(chapter.title),
            asText(chapter.description),
            asText(chapter.bpms),
            chapter.bpm,
            asText(chapter.timeSignatures),
            asText(chapter.songTitle),
            asText(chapter.artist),
            chapter.courseId,
            chapter.hasVocals,
            chapter.hasInstrumentals,
            chapter.hasAlbumArt,
            chapter.earnedBasicTensionRods,
            chapter.earnedModerateTensionRods,
            chapter.earnedDrumHead,
            chapter.recentlyUnlockedModerate,
            chapter.recentlyUnlockedChallenging,
            basic,
            moderate,
            challenging};
}

// A count of 3 gives "?, ?, ?" and 0 gives an empty string.
std::string placeholders(int count)
{
    std::string result;
    for (int i = 0; i < count; ++i)
    {
        result += i == 0 ? "?" : ", ?";
    }
    return result;
}

} // namespace

CoursesDatabaseService::CoursesDatabaseService(DatabaseHandler& handler) : m_handler(handler) {}

Course CoursesDatabaseService::transformCourse(const CourseResponse& course)
{
    Course stored;
    stored.id = course.id;
    stored.level = course.level;
    stored.title = course.title;
    stored.description = course.description;
    // courses.summary is NOT NULL, so a missing summary is stored as empty text.
    stored.summary = course.summary.value_or(QString());
    stored.chapterCount = course.chapterCount;
    stored.earnedTensionRods = course.earnedTensionRods;
    stored.earnedDrumHeads = course.earnedDrumHeads;
    stored.earnedDrumKeys = course.earnedDrumKeys;
    stored.isTutorial = course.tutorial == true ? 1 : 0;
    stored.news = course.news;
    return stored;
}

// The course id is passed in and stored as the link that getChapters filters on. The two
// recentlyUnlocked fields are not set and keep what a new Chapter holds.
Chapter CoursesDatabaseService::transformChapter(std::int64_t courseId, const ChapterResponse& chapter)
{
    Chapter stored;
    stored.id = chapter.id;
    stored.level = chapter.level;
    stored.title = chapter.title;
    stored.description = chapter.description;
    stored.bpms = chapter.bpms;
    stored.bpm = chapter.bpm;
    // Several signatures share one text column: 4/4 and 3/4 are stored as "4/4, 3/4".
    stored.timeSignatures = chapter.timeSignatures.join(QStringLiteral(", "));
    stored.songTitle = chapter.songTitle;
    stored.artist = chapter.artist;
    stored.courseId = courseId;
    stored.hasVocals = chapter.hasVocals ? 1 : 0;
    stored.hasInstrumentals = chapter.hasInstrumentals ? 1 : 0;
    stored.hasAlbumArt = chapter.hasAlbumArt ? 1 : 0;
    stored.earnedBasicTensionRods = chapter.earnedBasicTensionRods;
    stored.earnedModerateTensionRods = chapter.earnedModerateTensionRods;
    stored.earnedDrumHead = chapter.drumHead ? 1 : 0;
    stored.basicStudentUnlocked = chapter.basicStudentUnlocked == true ? 1 : 0;
    stored.moderateStudentUnlocked = chapter.moderateStudentUnlocked == true ? 1 : 0;
    stored.challengingStudentUnlocked = chapter.challengingStudentUnlocked == true ? 1 : 0;
    return stored;
}

// Runs inside the caller's transaction, so a failing chapter also undoes the course row. The
// course goes first because chapters.course_id refers to it. That reference has no cascade, so
// replacing the course does not delete its chapters.
void CoursesDatabaseService::storeCourse(SqlConnection& db, const CourseResponse& response)
{
    const Course course = transformCourse(response);
    db.execute(std::string("INSERT OR REPLACE INTO courses (") + kCourseColumns + ") VALUES (" +
                   placeholders(11) + ")",
               {course.id, course.level, asText(course.title), asText(course.description),
                asText(course.summary), course.chapterCount, course.earnedTensionRods, course.earnedDrumHeads,
                course.earnedDrumKeys, course.isTutorial, course.news ? asText(*course.news) : SqlValue{}});
    // An absent list counts as empty. Stored chapters that the response does not mention are left
    // alone.
    for (const ChapterResponse& chapter : response.chapters.value_or(QList<ChapterResponse>()))
    {
        // Presence decides, not number: an empty list that was sent still takes the replacing
        // route and clears the stored parts.
        if (chapter.parts)
        {
            storeChapter(db, course.id, chapter);
        }
        else
        {
            // Without its parts the chapter is updated in place, so its
            // stored parts, loops and their completion stay.
            writeChapterRow(db, transformChapter(course.id, chapter), &chapter, false);
        }
    }
}

// REPLACE deletes the old row first, and with foreign keys enforced that delete cascades to the
// chapter's parts, loops and tag links. The upsert changes the existing row, so nothing cascades.
// Both routes bind the same values.
void CoursesDatabaseService::writeChapterRow(SqlConnection& db, const Chapter& chapter,
                                             const ChapterResponse* source, bool replace)
{
    std::string sql = std::string(replace ? "INSERT OR REPLACE" : "INSERT") + " INTO chapters (" +
                      kChapterColumns + ") VALUES (" + placeholders(kChapterColumnCount) + ")";
    if (!replace)
    {
        // In SQLite, excluded is the row the insert tried to add, so "level = excluded.level"
        // takes the new value without binding it twice. The loop starts at 1 to leave out id, the
        // conflict key.
        sql += " ON CONFLICT(id) DO UPDATE SET ";
        const QStringList columns = QString::fromLatin1(kChapterColumns).split(QStringLiteral(", "));
        for (qsizetype i = 1; i < columns.size(); ++i)
        {
            sql +=
                (i == 1 ? "" : ", ") + columns[i].toStdString() + " = excluded." + columns[i].toStdString();
        }
    }
    db.execute(sql, chapterValues(chapter, source));
}

// The chapter must be replaced before its parts are written, since the cascade would otherwise
// remove the new ones. With no parts in the response the chapter ends up without any, so
// storeCourse comes here only when they were sent.
void CoursesDatabaseService::storeChapter(SqlConnection& db, std::int64_t courseId,
                                          const ChapterResponse& response)
{
    const Chapter chapter = transformChapter(courseId, response);
    writeChapterRow(db, chapter, &response, true);
    const QList<ChapterPartResponse> parts = response.parts.value_or(QList<ChapterPartResponse>());
    for (const ChapterPartResponse& part : parts)
    {
        // Each part is stored twice under the same id: here for getChapterDifficulty and in
        // chapter_parts for getChapterPartByDifficulty. This table has no cascade from chapters,
        // so old rows are overwritten by matching id.
        db.execute(
            "INSERT OR REPLACE INTO difficulties (id, unlocked, difficulty, chapter_id) VALUES (?, ?, ?, ?)",
            {part.id, flag(part.unlocked), asText(part.difficulty), chapter.id});
    }
    storeChapterParts(db, chapter.id, parts);
}

void CoursesDatabaseService::storeChapterParts(SqlConnection& db, std::int64_t chapterId,
                                               const QList<ChapterPartResponse>& parts)
{
    for (const ChapterPartResponse& part : parts)
    {
        db.execute(
            "INSERT OR REPLACE INTO chapter_parts (id, chapter_id, difficulty, unlocked) VALUES (?, ?, ?, ?)",
            {part.id, chapterId, asText(part.difficulty), flag(part.unlocked)});
        for (const PartLoopResponse& loop : part.loops)
        {
            // is_completed is taken from the response, so a completion marked by updateChapterPart
            // is overwritten when the chapter is next stored with its parts.
            db.execute("INSERT OR REPLACE INTO chapter_part_tags (id, part_id, note, is_completed, velocity) "
                       "VALUES (?, ?, ?, ?, ?)",
                       {loop.id, part.id, loop.note, flag(loop.completed), loop.velocity});
            // Read once before the links are inserted, because each insert changes the last row
            // id. With tags 3 and 7, reading it in the loop would tie tag 7 to the id of the first
            // link.
            const std::int64_t rowId = db.lastInsertRowId();
            for (const std::int64_t tag : loop.skillTagIds)
            {
                db.execute("INSERT INTO chapter_part_tag_mappings (part_tag_id, tag_id) VALUES (?, ?)",
                           {rowId, tag});
            }
        }
    }
}

// One transaction spans the list, so one failing course leaves none of them stored. The list is
// captured by value because the job can run after this call has returned. The result is built from
// the responses, not read back.
QFuture<QList<Course>> CoursesDatabaseService::insertCourses(const QList<CourseResponse>& courses)
{
    return m_handler.database().submit<QList<Course>>(
        [courses](SqlConnection& db)
        {
            return db.transaction(
                [&]()
                {
                    QList<Course> stored;
                    for (const CourseResponse& course : courses)
                    {
                        storeCourse(db, course);
                        stored.append(transformCourse(course));
                    }
                    return stored;
                });
        });
}

QFuture<Course> CoursesDatabaseService::insertCourse(const CourseResponse& course)
{
    return m_handler.database().submit<Course>(
        [course](SqlConnection& db)
        {
            return db.transaction(
                [&]()
                {
                    storeCourse(db, course);
                    return transformCourse(course);
                });
        });
}

// Goes straight to storeChapter, so the stored parts are replaced even when the response carries
// none. The course row has to exist already where foreign keys are enforced.
QFuture<Chapter> CoursesDatabaseService::insertChapter(std::int64_t courseId, const ChapterResponse& chapter)
{
    return m_handler.database().submit<Chapter>(
        [courseId, chapter](SqlConnection& db)
        {
            return db.transaction(
                [&]()
                {
                    storeChapter(db, courseId, chapter);
                    return transformChapter(courseId, chapter);
                });
        });
}

// Overwrites tooltips by id; stored ones that are not in the list stay.
QFuture<QList<Tooltip>> CoursesDatabaseService::insertTooltips(const QList<TooltipResponse>& tooltips)
{
    return m_handler.database().submit<QList<Tooltip>>(
        [tooltips](SqlConnection& db)
        {
            return db.transaction(
                [&]()
                {
                    QList<Tooltip> stored;
                    for (const TooltipResponse& tooltip : tooltips)
                    {
                        db.execute("INSERT OR REPLACE INTO tooltips (id, text, sample_file) VALUES (?, ?, ?)",
                                   {tooltip.id, asText(tooltip.text), asText(tooltip.sampleFile)});
                        stored.append(Tooltip{tooltip.id, tooltip.text, tooltip.sampleFile});
                    }
                    return stored;
                });
        });
}

// Writes every column from the model, so the caller needs a fully filled Chapter: a field left at
// its default overwrites the stored value. An id that is not stored matches no row, and nothing is
// inserted.
QFuture<void> CoursesDatabaseService::updateChapter(const Chapter& chapter)
{
    return m_handler.database().submit<void>(
        [chapter](SqlConnection& db)
        {
            const QStringList columns = QString::fromLatin1(kChapterColumns).split(QStringLiteral(", "));
            std::string sql = "UPDATE chapters SET ";
            for (qsizetype i = 0; i < columns.size(); ++i)
            {
                sql += (i == 0 ? "" : ", ") + columns[i].toStdString() + " = ?";
            }
            sql += " WHERE id = ?";
            std::vector<SqlValue> values = chapterValues(chapter, nullptr);
            // The id is bound twice, as the first value of the SET list and as value 22 for the
            // WHERE clause.
            values.emplace_back(chapter.id);
            db.execute(sql, values);
        });
}

// Takes the id of a loop in chapter_part_tags, not of a part. Repeating the call changes nothing
// further.
QFuture<void> CoursesDatabaseService::updateChapterPart(std::int64_t loopId)
{
    return m_handler.database().submit<void>(
        [loopId](SqlConnection& db)
        { db.execute("UPDATE chapter_part_tags SET is_completed = 1 WHERE id = ?", {loopId}); });
}

// Loops with part ids 4, 4 and 9 give "IN (?, ?, ?)" and reset all loops of parts 4 and 9; the
// repeated id does no harm. An empty list returns a finished future without queuing a job.
QFuture<void> CoursesDatabaseService::clearTagProcess(const QList<ChapterLoop>& loops)
{
    if (loops.isEmpty())
    {
        return QtFuture::makeReadyFuture();
    }
    std::vector<SqlValue> partIds;
    for (const ChapterLoop& loop : loops)
    {
        partIds.emplace_back(loop.partId);
    }
    return m_handler.database().submit<void>(
        [partIds](SqlConnection& db)
        {
            db.execute("UPDATE chapter_part_tags SET is_completed = 0 WHERE part_id IN (" +
                           placeholders(static_cast<int>(partIds.size())) + ")",
                       partIds);
        });
}

// There is no ORDER BY, so callers must not rely on the order. One row that fails to decode fails
// the whole list.
QFuture<QList<Course>> CoursesDatabaseService::getCourses()
{
    return m_handler.database().submit<QList<Course>>(
        [](SqlConnection& db)
        {
            QList<Course> courses;
            for (const SqlRow& row : db.query(std::string("SELECT ") + kCourseColumns + " FROM courses"))
            {
                courses.append(readCourse(row));
            }
            return courses;
        });
}

QFuture<QList<Chapter>> CoursesDatabaseService::getChapters(std::int64_t courseId)
{
    return m_handler.database().submit<QList<Chapter>>(
        [courseId](SqlConnection& db)
        {
            QList<Chapter> chapters;
            for (const SqlRow& row : db.query(std::string("SELECT ") + kChapterColumns +
                                                  " FROM chapters WHERE course_id = ? ORDER BY level",
                                              {courseId}))
            {
                chapters.append(readChapter(row));
            }
            return chapters;
        });
}

// The API name of the level is compared with the text storeChapter saved from the server, so the
// two must match exactly, including case. A chapter without such a row gives nullopt.
QFuture<std::optional<Difficulty>> CoursesDatabaseService::getChapterDifficulty(std::int64_t chapterId,
                                                                                ChapterLevel level)
{
    const std::string name = apiName(level).toStdString();
    return m_handler.database().submit<std::optional<Difficulty>>(
        [chapterId, name](SqlConnection& db) -> std::optional<Difficulty>
        {
            const auto rows = db.query("SELECT id, unlocked, difficulty, chapter_id FROM difficulties "
                                       "WHERE chapter_id = ? AND difficulty = ? LIMIT 1",
                                       {chapterId, name});
            if (rows.empty())
            {
                return std::nullopt;
            }
            const SqlRow& row = rows.front();
            return Difficulty{integerAt(row, 0), integerAt(row, 1), textAt(row, 2), integerAt(row, 3)};
        });
}

// Returns raw rows, so the names and order of the selected columns are part of what callers depend
// on.
QFuture<std::vector<SqlRow>> CoursesDatabaseService::getChapterPartByDifficulty(std::int64_t chapterId,
                                                                                const QString& difficulty)
{
    const std::string name = difficulty.toStdString();
    return m_handler.database().submit<std::vector<SqlRow>>(
        [chapterId, name](SqlConnection& db)
        {
            return db.query("SELECT id, chapter_id, difficulty, unlocked FROM chapter_parts "
                            "WHERE chapter_id = ? AND difficulty = ?",
                            {chapterId, name});
        });
}

// A loop with two tags gives two rows that differ only in tag_id, and a loop without tags gives
// one row whose tag_id is NULL. The sort keeps the rows of one loop together, with its tags in the
// order they were stored.
QFuture<std::vector<SqlRow>> CoursesDatabaseService::getTagsForPart(std::int64_t partId)
{
    return m_handler.database().submit<std::vector<SqlRow>>(
        [partId](SqlConnection& db)
        {
            return db.query(
                "SELECT t.note, t.velocity, t.is_completed, t.part_id, t.id, m.tag_id "
                "FROM chapter_part_tags t LEFT JOIN chapter_part_tag_mappings m ON m.part_tag_id = t.id "
                "WHERE t.part_id = ? ORDER BY t.id, m.id",
                {partId});
        });
}

QFuture<QList<Tooltip>> CoursesDatabaseService::getTooltips()
{
    return m_handler.database().submit<QList<Tooltip>>(
        [](SqlConnection& db)
        {
            QList<Tooltip> tooltips;
            for (const SqlRow& row : db.query("SELECT id, text, sample_file FROM tooltips"))
            {
                tooltips.append(readTooltip(row));
            }
            return tooltips;
        });
}

} // namespace kadenzo
