#pragma once

#include "models/responses/classroom_responses.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <cstdint>
#include <exception>
#include <optional>

namespace kadenzo
{

class ApiClient;

// Body of an invitation.
struct ClassroomInviteRequest
{
    QString name;
    QString email;
};

// The whole chapter-part list of a homework.
struct HomeworkRequest
{
    std::int64_t homeworkId = 0;
    QList<std::int64_t> chapterPartIds;
    std::optional<QString> noteId;
};

// A note or a reply to a homework.
struct HomeworkNoteRequest
{
    QString note;
    std::int64_t homeworkId = 0;
};

// The classroom's REST calls on the authenticated client. Enrolment and
// note ids go out as one percent-encoded path segment. Failures come as
// ErrorResponse, a malformed answer as ReadingFailure. UI thread only.
class ClassroomApiService
{
public:
    explicit ClassroomApiService(ApiClient& client);

    QFuture<QList<ShortStudentEnrollmentResponse>> getClassroom();
    QFuture<ShortStudentEnrollmentResponse> inviteStudent(const ClassroomInviteRequest& request);
    QFuture<void> removeEnrollment(const QString& enrollmentId);
    QFuture<DetailedStudentEnrollmentResponse> getEnrollmentDetails(const QString& enrollmentId);
    QFuture<QList<HomeworkResponse>> getAllHomework(const QString& enrollmentId);
    QFuture<HomeworkResponse> createHomework(const QString& enrollmentId);
    QFuture<void> updateHomework(const QString& enrollmentId, const HomeworkRequest& request);
    QFuture<void> archiveHomework(const QString& enrollmentId, std::int64_t homeworkId);
    QFuture<void> removeHomework(const QString& enrollmentId, std::int64_t homeworkId);
    // Completes with the new note's id (the answer must be a JSON text).
    QFuture<QString> postNote(const QString& enrollmentId, const HomeworkNoteRequest& request);
    QFuture<ClassroomNoteResponse> postReply(const QString& enrollmentId, const HomeworkNoteRequest& request);
    QFuture<void> removeReply(const QString& enrollmentId, const QString& noteId);
    QFuture<QList<CourseAssignmentResponse>> getAllAvailableAssignments();
    QFuture<QList<HomeworkResponse>> getOwnHomework();
    QFuture<void> acceptInvitation();
    QFuture<void> declineInvitation();

    // The chapter's picture under the environment in force.
    QString coverArt(std::int64_t courseId, std::int64_t chapterId) const;

    static std::exception_ptr handleError(std::exception_ptr error);

private:
    QString enrollmentPath(const QString& enrollmentId) const;

    ApiClient& m_client;
};

} // namespace kadenzo
