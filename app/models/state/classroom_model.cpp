/*
 * Keeps the list of students in step with the classroom service. Each operation passes its request
 * to `run` together with a small `apply` function that changes the list, and `run` calls it only
 * if `m_generation` is still what it was when the request began. `resetForAccount` raises that
 * number whenever the account changes, which cuts off the requests still under way. Without a
 * service an operation returns a failed future and leaves the state alone.
 */
#include "models/state/classroom_model.h"

#include "models/state/user_model.h"
#include "services/api/classroom_api_service.h"
#include "services/async_helpers.h"

#include <stdexcept>

namespace kadenzo
{

namespace
{
std::exception_ptr noClassroomService()
{
    return std::make_exception_ptr(std::logic_error("no classroom service"));
}
} // namespace

ClassroomModel::ClassroomModel(Dependencies dependencies) : m_dependencies(dependencies)
{
    if (m_dependencies.account != nullptr)
    {
        connect(m_dependencies.account, &UserModel::accountChanged, this, &ClassroomModel::resetForAccount);
    }
}

ClassroomModel::~ClassroomModel() = default;

template <typename T, typename Apply> QFuture<void> ClassroomModel::run(QFuture<T> request, Apply apply)
{
    Completer<void> done;
    const std::uint64_t generation = m_generation;
    // The parameter pack lets one lambda serve requests with a result and those without, such as
    // `acceptInvitation`.
    auto succeeded = [this, done, generation, apply](auto... result)
    {
        // A request begun at generation 0 and answered after one account change finds 1 here and
        // is dropped. Its future is failed rather than left open, so the caller isn't kept
        // waiting. A request that fails passes on its own error without this test.
        if (generation != m_generation)
        {
            done.fail(std::make_exception_ptr(UnfinishedOperation()));
            return;
        }
        apply(std::move(result)...);
        done.complete();
    };
    whenFinished(this, std::move(request), succeeded, [done](std::exception_ptr error) { done.fail(error); });
    return done.future();
}

QFuture<void> ClassroomModel::fetchStudents()
{
    if (m_dependencies.api == nullptr)
    {
        return failedFuture<void>(noClassroomService());
    }
    return run(m_dependencies.api->getClassroom(),
               [this](QList<ShortStudentEnrollmentResponse> students)
               {
                   m_students = std::move(students);
                   notifyListeners();
               });
}

QFuture<void> ClassroomModel::inviteStudent(const ClassroomInviteRequest& request)
{
    if (m_dependencies.api == nullptr)
    {
        return failedFuture<void>(noClassroomService());
    }
    return run(m_dependencies.api->inviteStudent(request),
               [this](ShortStudentEnrollmentResponse student)
               {
                   m_students.append(std::move(student));
                   notifyListeners();
               });
}

QFuture<void> ClassroomModel::removeEnrollment(const QString& enrollmentId)
{
    if (m_dependencies.api == nullptr)
    {
        return failedFuture<void>(noClassroomService());
    }
    return run(m_dependencies.api->removeEnrollment(enrollmentId),
               [this, enrollmentId]
               {
                   // An id that isn't in the list removes nothing, but listeners are still
                   // notified.
                   m_students.removeIf([&enrollmentId](const ShortStudentEnrollmentResponse& student)
                                       { return student.id == enrollmentId; });
                   notifyListeners();
               });
}

QFuture<void> ClassroomModel::acceptInvite()
{
    if (m_dependencies.api == nullptr)
    {
        return failedFuture<void>(noClassroomService());
    }
    // The empty `apply` changes no list and sends no notification; `run` still ties the answer to
    // the account.
    return run(m_dependencies.api->acceptInvitation(), [] {});
}

QFuture<void> ClassroomModel::declineInvite()
{
    if (m_dependencies.api == nullptr)
    {
        return failedFuture<void>(noClassroomService());
    }
    return run(m_dependencies.api->declineInvitation(), [] {});
}

void ClassroomModel::resetForAccount()
{
    // Raised even when the list is empty, because a first fetch for the earlier account may still
    // be under way.
    ++m_generation;
    if (!m_students.isEmpty())
    {
        m_students.clear();
        notifyListeners();
    }
}

} // namespace kadenzo
