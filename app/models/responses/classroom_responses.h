#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace kadenzo
{

class JsonReader;

// The classroom as the server sends it. Read only; date-times are parsed.

// One student in the teacher's classroom list.
struct ShortStudentEnrollmentResponse
{
    QString id; // the enrolment id
    QString fullName;
    std::optional<QString> profilePictureUrl;
    std::optional<QDateTime> lastSeen;
    std::optional<QDateTime> enrollmentDate; // none while the invitation is open

    static ShortStudentEnrollmentResponse read(const JsonReader& reader);
};

// One assigned chapter level.
struct HomeworkAssignmentResponse
{
    std::int64_t chapterPartId = 0;
    std::int64_t courseId = 0;
    std::int64_t chapterId = 0;
    QString songTitle;
    QString courseName;
    std::int64_t chapterLevel = 0;
    QString difficulty;

    static HomeworkAssignmentResponse read(const JsonReader& reader);
};

// A student's activity on one assignment.
struct HomeworkAssignmentActivityResponse
{
    HomeworkAssignmentResponse assignment;
    std::int64_t playtime = 0; // seconds
    double timingAccuracy = 0.0;
    double dynamicConsistency = 0.0;

    static HomeworkAssignmentActivityResponse read(const JsonReader& reader);
};

// A note or a reply, with its replies.
struct ClassroomNoteResponse
{
    QString id;
    QString note;
    QDateTime noteDate;
    QString name;
    bool teacherNote = false;
    QList<ClassroomNoteResponse> childrenNotes;

    static ClassroomNoteResponse read(const JsonReader& reader);
};

// One homework of an enrolment.
struct HomeworkResponse
{
    std::int64_t id = 0;
    QDateTime createdAt;
    bool active = false;
    std::optional<ClassroomNoteResponse> note;
    QList<HomeworkAssignmentResponse> assignments;

    static HomeworkResponse read(const JsonReader& reader);
};

// One student as the teacher's student screen shows them.
struct DetailedStudentEnrollmentResponse
{
    QString id;
    std::optional<QString> userId;
    QString fullName;
    std::optional<QString> profilePictureUrl;
    std::optional<QString> profileThumbnailUrl;
    std::optional<QDateTime> lastSeen;
    std::optional<QDateTime> enrollmentDate;
    std::optional<std::int64_t> totalPlaytimeInSeconds;
    std::optional<QList<HomeworkAssignmentActivityResponse>> activeHomework;

    // Whole seconds of "lastSeen" (toward zero); 0 when missing.
    std::int64_t lastSeenSeconds() const;

    static DetailedStudentEnrollmentResponse read(const JsonReader& reader);
};

// One assignable chapter.
struct ChapterAssignmentResponse
{
    std::int64_t courseId = 0;
    std::int64_t chapterId = 0;
    QString songTitle;
    std::int64_t level = 0;
    QList<std::int64_t> basicTags;
    QList<std::int64_t> moderateTags;
    QList<std::int64_t> challengingTags;
    std::optional<std::int64_t> basicId;
    std::optional<std::int64_t> moderateId;
    std::optional<std::int64_t> challengingId;

    static ChapterAssignmentResponse read(const JsonReader& reader);
};

// One course of the assignable catalogue.
struct CourseAssignmentResponse
{
    QString name;
    std::int64_t level = 0;
    QList<ChapterAssignmentResponse> chapters;

    static CourseAssignmentResponse read(const JsonReader& reader);
};

} // namespace kadenzo
