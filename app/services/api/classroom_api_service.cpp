/*
 * Turns each classroom action into one REST call and its answer into a typed result. Every call
 * goes through the authenticated client; readAnswer then decodes the body with the reader it is
 * given, while ignoreAnswer serves the calls whose future carries no value. Paths about one
 * enrolment start from enrollmentPath, which encodes the id. The service keeps nothing but a
 * reference to the client, so the client must outlive it and the calls need no order among
 * themselves.
 */
#include "services/api/classroom_api_service.h"

#include "services/api/api_answer.h"
#include "services/api/api_client.h"

#include <QUrl>

namespace kadenzo
{
namespace
{

// Encodes the slash too, so "a/b" becomes "a%2Fb" and cannot add a path segment. The encoded bytes
// are plain ASCII, which makes the Latin-1 conversion lossless.
QString segment(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// The one body shape shared by postNote and postReply; the two calls differ in their path and in
// how the answer is read.
nlohmann::ordered_json noteBody(const HomeworkNoteRequest& request)
{
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["note"] = request.note.toStdString();
    body["homeworkId"] = request.homeworkId;
    return body;
}

// Shared by the homework list of one enrolment and the user's own, whose answers are read alike.
QList<HomeworkResponse> readHomework(const JsonReader& reader)
{
    return reader.list(&HomeworkResponse::read);
}

} // namespace

ClassroomApiService::ClassroomApiService(ApiClient& client) : m_client(client) {}

// Turns an HTTP failure into an ErrorResponse; other errors come back as they were.
std::exception_ptr ClassroomApiService::handleError(std::exception_ptr error)
{
    return ApiError::map(error);
}

// The base address is asked for at each call, so an address built earlier does not follow a later
// change of environment.
QString ClassroomApiService::coverArt(std::int64_t courseId, std::int64_t chapterId) const
{
    return BackendAddress::coverArt(m_client.baseUrl(), courseId, chapterId);
}

// Expects the raw id. An id that is already encoded would be encoded again, "%2F" turning into
// "%252F". Callers append their own ending, such as "/homework", to the result.
QString ClassroomApiService::enrollmentPath(const QString& enrollmentId) const
{
    return QStringLiteral("/classroom/self/enrollments/") + segment(enrollmentId);
}

QFuture<QList<ShortStudentEnrollmentResponse>> ClassroomApiService::getClassroom()
{
    return readAnswer<QList<ShortStudentEnrollmentResponse>>(
        m_client.authenticated().get(QStringLiteral("/classroom/self/enrollments")),
        [](const JsonReader& reader) { return reader.list(&ShortStudentEnrollmentResponse::read); });
}

// The answer is the new enrolment in its short form, the same type as the entries of getClassroom,
// so one reader serves both.
QFuture<ShortStudentEnrollmentResponse>
ClassroomApiService::inviteStudent(const ClassroomInviteRequest& request)
{
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["name"] = request.name.toStdString();
    body["email"] = request.email.toStdString();
    return readAnswer<ShortStudentEnrollmentResponse>(
        m_client.authenticated().post(QStringLiteral("/classroom/self/invite"), body),
        &ShortStudentEnrollmentResponse::read);
}

// Uses the same path as getEnrollmentDetails; only the HTTP method tells the removal from the
// reading.
QFuture<void> ClassroomApiService::removeEnrollment(const QString& enrollmentId)
{
    return ignoreAnswer(m_client.authenticated().deleteRequest(enrollmentPath(enrollmentId)));
}

QFuture<DetailedStudentEnrollmentResponse>
ClassroomApiService::getEnrollmentDetails(const QString& enrollmentId)
{
    return readAnswer<DetailedStudentEnrollmentResponse>(
        m_client.authenticated().get(enrollmentPath(enrollmentId)), &DetailedStudentEnrollmentResponse::read);
}

QFuture<QList<HomeworkResponse>> ClassroomApiService::getAllHomework(const QString& enrollmentId)
{
    return readAnswer<QList<HomeworkResponse>>(
        m_client.authenticated().get(enrollmentPath(enrollmentId) + QStringLiteral("/homework")),
        &readHomework);
}

// Posts without a body, so no parts or note are sent along. They follow through updateHomework,
// which needs a homework id such as the one the server assigns.
QFuture<HomeworkResponse> ClassroomApiService::createHomework(const QString& enrollmentId)
{
    return readAnswer<HomeworkResponse>(
        m_client.authenticated().post(enrollmentPath(enrollmentId) + QStringLiteral("/homework")),
        &HomeworkResponse::read);
}

// Sends the full state of the homework, not a change to it: a part left out of the request is left
// out of the body. The homework is named in the body, while the path names only the enrolment.
QFuture<void> ClassroomApiService::updateHomework(const QString& enrollmentId, const HomeworkRequest& request)
{
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["homeworkId"] = request.homeworkId;
    // The JSON library converts standard containers, hence the copy from QList. The order is kept,
    // and an empty list goes out as [].
    body["chapterPartIds"] =
        std::vector<std::int64_t>(request.chapterPartIds.begin(), request.chapterPartIds.end());
    // Without a note the key is still sent, with an explicit null, so the body has the same three
    // keys each time.
    body["noteId"] = request.noteId ? nlohmann::ordered_json(request.noteId->toStdString()) : nullptr;
    return ignoreAnswer(
        m_client.authenticated().put(enrollmentPath(enrollmentId) + QStringLiteral("/homework"), body));
}

// Also a DELETE, like removeHomework; the last path segment alone decides between archiving and
// removing.
QFuture<void> ClassroomApiService::archiveHomework(const QString& enrollmentId, std::int64_t homeworkId)
{
    return ignoreAnswer(
        m_client.authenticated().deleteRequest(enrollmentPath(enrollmentId) + QStringLiteral("/homework/") +
                                               QString::number(homeworkId) + QStringLiteral("/archive")));
}

QFuture<void> ClassroomApiService::removeHomework(const QString& enrollmentId, std::int64_t homeworkId)
{
    return ignoreAnswer(
        m_client.authenticated().deleteRequest(enrollmentPath(enrollmentId) + QStringLiteral("/homework/") +
                                               QString::number(homeworkId) + QStringLiteral("/remove")));
}

// The answer is a bare JSON text, not an object, so it is read with toText and not with a response
// type.
QFuture<QString> ClassroomApiService::postNote(const QString& enrollmentId,
                                               const HomeworkNoteRequest& request)
{
    return readAnswer<QString>(
        m_client.authenticated().post(enrollmentPath(enrollmentId) + QStringLiteral("/notes"),
                                      noteBody(request)),
        [](const JsonReader& reader) { return reader.toText(); });
}

// Unlike postNote, the answer is read as a whole note object.
QFuture<ClassroomNoteResponse> ClassroomApiService::postReply(const QString& enrollmentId,
                                                              const HomeworkNoteRequest& request)
{
    return readAnswer<ClassroomNoteResponse>(
        m_client.authenticated().post(enrollmentPath(enrollmentId) + QStringLiteral("/replies"),
                                      noteBody(request)),
        &ClassroomNoteResponse::read);
}

// Replies are posted under "/replies" but removed under "/notes/". The note id is encoded like the
// enrolment id, as both are texts from outside this class.
QFuture<void> ClassroomApiService::removeReply(const QString& enrollmentId, const QString& noteId)
{
    return ignoreAnswer(m_client.authenticated().deleteRequest(enrollmentPath(enrollmentId) +
                                                               QStringLiteral("/notes/") + segment(noteId)));
}

QFuture<QList<CourseAssignmentResponse>> ClassroomApiService::getAllAvailableAssignments()
{
    return readAnswer<QList<CourseAssignmentResponse>>(
        m_client.authenticated().get(QStringLiteral("/classroom/self/assignments")),
        [](const JsonReader& reader) { return reader.list(&CourseAssignmentResponse::read); });
}

// The path holds no enrolment id, in contrast to getAllHomework.
QFuture<QList<HomeworkResponse>> ClassroomApiService::getOwnHomework()
{
    return readAnswer<QList<HomeworkResponse>>(
        m_client.authenticated().get(QStringLiteral("/classroom/self/homework")), &readHomework);
}

QFuture<void> ClassroomApiService::acceptInvitation()
{
    return ignoreAnswer(m_client.authenticated().post(QStringLiteral("/classroom/self/invitations/accept")));
}

// Accepting is a POST and declining a DELETE, each on its own path; neither names an enrolment.
QFuture<void> ClassroomApiService::declineInvitation()
{
    return ignoreAnswer(
        m_client.authenticated().deleteRequest(QStringLiteral("/classroom/self/invitations/decline")));
}

} // namespace kadenzo
