#pragma once

#include "models/responses/classroom_responses.h"
#include "models/state/state_model.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <cstdint>

namespace kadenzo
{

class ClassroomApiService;
class UserModel;
struct ClassroomInviteRequest;

// The signed-in teacher's students (accepted enrolments and open
// invitations, in the server's order) and the membership requests of a
// student or an invited user.
//
// Every operation changes the list only once its request succeeded; a
// failure reaches the caller and leaves the list as it was. The list keeps
// the last fetch's content until the next one arrives, but never crosses
// accounts: a change of the signed-in account empties it at once, and an
// answer to a request of an earlier account changes nothing (its caller
// sees UnfinishedOperation). UI thread only.
class ClassroomModel : public StateModel
{
    Q_OBJECT
public:
    struct Dependencies
    {
        ClassroomApiService* api = nullptr;
        // The signed-in user: a change of account empties the model.
        UserModel* account = nullptr;
    };

    explicit ClassroomModel(Dependencies dependencies);
    ~ClassroomModel() override;

    const QList<ShortStudentEnrollmentResponse>& students() const { return m_students; }

    // Replaces the list by the server's; notifies.
    QFuture<void> fetchStudents();
    // Appends the answered enrolment; notifies.
    QFuture<void> inviteStudent(const ClassroomInviteRequest& request);
    // Removes every entry with the id; notifies.
    QFuture<void> removeEnrollment(const QString& enrollmentId);
    // The signed-in user's answer to an invitation; the list is untouched.
    QFuture<void> acceptInvite();
    QFuture<void> declineInvite();

private:
    // Completes `done` when `request` succeeds for the current account.
    template <typename T, typename Apply> QFuture<void> run(QFuture<T> request, Apply apply);
    void resetForAccount();

    Dependencies m_dependencies;
    QList<ShortStudentEnrollmentResponse> m_students;
    std::uint64_t m_generation = 0;
};

} // namespace kadenzo
