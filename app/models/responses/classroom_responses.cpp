/*
 * Reads the server's classroom JSON into plain structs. Each read() takes a JsonReader placed on
 * one object, pulls the fields by key and hands nested objects and lists to the read() of their
 * own type, so a course leads to its chapters and a homework to its note and assignments. Values
 * that may be absent are std::optional, apart from the replies of a note, which become an empty
 * list. Date-times go through two shared helpers, which report text that does not parse through
 * the reader's fail().
 */
#include "models/responses/classroom_responses.h"

#include "models/classes/iso_date_time.h"
#include "services/api/reading_failure.h"

namespace kadenzo
{
namespace
{

QDateTime dateTime(const JsonReader& value)
{
    const auto parsed = parseIsoDateTime(value.toText());
    if (!parsed)
    {
        // This call must not return, since the line after the check reads parsed without testing
        // it again.
        value.fail();
    }
    return *parsed;
}

std::optional<QDateTime> optionalDateTime(const JsonReader& reader, const char* key)
{
    const JsonReader value = reader.at(key);
    // Only null counts as no value: text that is present but does not parse still ends in fail().
    return value.isNull() ? std::nullopt : std::optional<QDateTime>(dateTime(value));
}

QList<std::int64_t> integers(const JsonReader& reader, const char* key)
{
    return reader.requireList(key, [](const JsonReader& value) { return value.toInt(); });
}

} // namespace

ShortStudentEnrollmentResponse ShortStudentEnrollmentResponse::read(const JsonReader& reader)
{
    ShortStudentEnrollmentResponse enrollment;
    enrollment.id = reader.requireText("id");
    enrollment.fullName = reader.requireText("fullName");
    enrollment.profilePictureUrl = reader.optionalText("profilePictureUrl");
    // Read without being kept: this short form has no field for the thumbnail.
    reader.optionalText("profileThumbnailUrl");
    enrollment.lastSeen = optionalDateTime(reader, "lastSeen");
    enrollment.enrollmentDate = optionalDateTime(reader, "enrollmentDate");
    return enrollment;
}

HomeworkAssignmentResponse HomeworkAssignmentResponse::read(const JsonReader& reader)
{
    // The values fill the fields by position, so this order must match the declaration. The first
    // three are all integers: swapping two of them would compile and put, say, a course id into
    // chapterId.
    return {reader.requireInt("chapterPartId"), reader.requireInt("courseId"),
            reader.requireInt("chapterId"),     reader.requireText("songTitle"),
            reader.requireText("courseName"),   reader.requireInt("chapterLevel"),
            reader.requireText("difficulty")};
}

HomeworkAssignmentActivityResponse HomeworkAssignmentActivityResponse::read(const JsonReader& reader)
{
    // Filled by position as well. The last two are both double, so the compiler would not notice
    // if they changed places.
    return {HomeworkAssignmentResponse::read(reader.at("assignment")), reader.requireInt("playtime"),
            reader.requireNumber("timingAccuracy"), reader.requireNumber("dynamicConsistency")};
}

ClassroomNoteResponse ClassroomNoteResponse::read(const JsonReader& reader)
{
    ClassroomNoteResponse note;
    note.id = reader.requireText("id");
    note.note = reader.requireText("note");
    note.noteDate = dateTime(reader.at("noteDate"));
    note.name = reader.requireText("name");
    note.teacherNote = reader.requireBool("teacherNote");
    // Replies have the same shape as notes, so read() is applied to each child and recurses as
    // deep as the data goes. Null leaves the list empty, which callers cannot tell from [].
    if (const JsonReader children = reader.at("childrenNotes"); !children.isNull())
    {
        note.childrenNotes = children.list(&ClassroomNoteResponse::read);
    }
    return note;
}

HomeworkResponse HomeworkResponse::read(const JsonReader& reader)
{
    HomeworkResponse homework;
    homework.id = reader.requireInt("id");
    homework.createdAt = dateTime(reader.at("createdAt"));
    homework.active = reader.requireBool("active");
    // The null test comes first because the note's read() requires its keys; a homework without a
    // note keeps the field empty.
    if (const JsonReader note = reader.at("note"); !note.isNull())
    {
        homework.note = ClassroomNoteResponse::read(note);
    }
    homework.assignments = reader.requireList("assignments", &HomeworkAssignmentResponse::read);
    return homework;
}

std::int64_t DetailedStudentEnrollmentResponse::lastSeenSeconds() const
{
    // Integer division drops the milliseconds: 1999 ms gives 1 and -1500 ms gives -1. A missing
    // value gives the same 0 as the epoch itself, so test lastSeen where the difference matters.
    return lastSeen ? lastSeen->toMSecsSinceEpoch() / 1000 : 0;
}

DetailedStudentEnrollmentResponse DetailedStudentEnrollmentResponse::read(const JsonReader& reader)
{
    DetailedStudentEnrollmentResponse enrollment;
    enrollment.id = reader.requireText("id");
    enrollment.userId = reader.optionalText("userId");
    enrollment.fullName = reader.requireText("fullName");
    enrollment.profilePictureUrl = reader.optionalText("profilePictureUrl");
    enrollment.profileThumbnailUrl = reader.optionalText("profileThumbnailUrl");
    enrollment.lastSeen = optionalDateTime(reader, "lastSeen");
    enrollment.enrollmentDate = optionalDateTime(reader, "enrollmentDate");
    enrollment.totalPlaytimeInSeconds = reader.optionalInt("totalPlaytimeInSeconds");
    // Unlike the replies of a note, null and an empty list stay apart here: null leaves
    // activeHomework unset, while [] gives a list without entries.
    if (const JsonReader active = reader.at("activeHomework"); !active.isNull())
    {
        enrollment.activeHomework = active.list(&HomeworkAssignmentActivityResponse::read);
    }
    return enrollment;
}

ChapterAssignmentResponse ChapterAssignmentResponse::read(const JsonReader& reader)
{
    ChapterAssignmentResponse chapter;
    chapter.courseId = reader.requireInt("courseId");
    chapter.chapterId = reader.requireInt("chapterId");
    chapter.songTitle = reader.requireText("songTitle");
    chapter.level = reader.requireInt("level");
    // Each difficulty has a tag list and an id. The lists are required, but an id may have no
    // value, so test it before use.
    chapter.basicTags = integers(reader, "basicTags");
    chapter.moderateTags = integers(reader, "moderateTags");
    chapter.challengingTags = integers(reader, "challengingTags");
    chapter.basicId = reader.optionalInt("basicId");
    chapter.moderateId = reader.optionalInt("moderateId");
    chapter.challengingId = reader.optionalInt("challengingId");
    return chapter;
}

CourseAssignmentResponse CourseAssignmentResponse::read(const JsonReader& reader)
{
    // Filled by position like the assignments above, with each chapter read as an object of its
    // own.
    return {reader.requireText("name"), reader.requireInt("level"),
            reader.requireList("chapters", &ChapterAssignmentResponse::read)};
}

} // namespace kadenzo
