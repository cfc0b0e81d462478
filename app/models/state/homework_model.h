#pragma once

#include "models/responses/classroom_responses.h"
#include "models/state/state_model.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>

namespace kadenzo
{

class ClassroomApiService;
class Clock;
class UserModel;

// The homework of one enrolment: as the teacher sees a student's (loaded by
// enrolment id, editable) or as the signed-in student sees the own (no
// enrolment id, read-only but for replies). Every homework request of the
// classroom goes through here; the model applies each change to its state
// before or after the request as the operation says.
//
// Homework records are shared: `currentHomework` is one of the list's
// records (or a newly created one), so a change made through it shows in the
// list too.
//
// Answers never cross enrolments: `reset` (and a change of the signed-in
// account) starts a new generation, and an answer to a request of an earlier
// generation changes nothing. Assignment updates leave one at a time, each
// with the whole list as it is when it leaves; toggles made while one is
// under way collapse into one follow-up, and none leaves while a note post
// runs (so none carries a note id the server has not given). A failure
// emits `failed` (the screens show their toast) and undoes what the server
// did not take: a failed update returns the list to the last one the server
// accepted, a note or reply that was not stored goes (the reply's text comes
// back through `replyNotSent`), and a reply whose removal failed comes back.
// Failures are logged, one line each. UI thread only.
class HomeworkModel : public StateModel
{
    Q_OBJECT
public:
    using Homework = std::shared_ptr<HomeworkResponse>;

    struct Dependencies
    {
        ClassroomApiService* api = nullptr;
        // The signed-in user: a change of account empties the model.
        UserModel* account = nullptr;
        // The time of local notes and replies; null: the system clock.
        Clock* clock = nullptr;
    };

    explicit HomeworkModel(Dependencies dependencies);
    ~HomeworkModel() override;

    static constexpr int kAssignmentLimit = 15;

    const Homework& currentHomework() const { return m_current; }
    // None until a load has finished.
    const std::optional<QList<Homework>>& homeworkList() const { return m_list; }
    // None in the student's own view and before a teacher's load.
    const std::optional<QString>& enrollmentId() const { return m_enrollmentId; }
    // None exactly when there is no current homework.
    const std::optional<QList<std::int64_t>>& chosenChapterPartIds() const { return m_chosen; }
    int assignmentLimit() const { return kAssignmentLimit; }
    // The listed homework with `id`; null when the list is none or lacks it.
    Homework homeworkWithId(std::int64_t id) const;

    // The signed-in student's own homework.
    QFuture<void> fetchOwnHomework();
    // An enrolment's homework; stores `enrollmentId` first.
    QFuture<void> fetchHomework(const QString& enrollmentId);
    // A new homework that becomes the current one; nothing without an enrolment.
    QFuture<void> createNewHomework();
    // Archives the current homework; every active one of the list turns inactive.
    QFuture<void> archiveActiveHomework();
    QFuture<void> removeHomework(const HomeworkResponse& homework);
    // Adds the chapter part to the current homework or removes it, notifies
    // and sends the whole list without waiting. False (and nothing changes)
    // when adding would pass the limit; true without a current homework or
    // enrolment, changing nothing.
    bool toggleAssignmentToActiveHomework(const HomeworkAssignmentResponse& assignment);
    // Replaces the current homework's note at once (keeping its replies),
    // then stores it on the server under `enrollmentId`.
    QFuture<void> postNote(const QString& enrollmentId, std::int64_t homeworkId, const QString& text);
    // Adds the reply at once, then stores it (enrolment "0" in the student's view).
    QFuture<void> postReply(std::int64_t homeworkId, const QString& text);
    // Removes the reply at once, then on the server; callers do not wait.
    virtual void removeReply(const QString& replyId);
    // Empty again, without notification.
    void reset();

    // The classroom calls the model makes (the picker reads the catalogue there).
    ClassroomApiService* api() const { return m_dependencies.api; }

    // Whether an assignment update is under way (or waits for one).
    bool updating() const { return m_update.inFlight || m_update.pending; }

signals:
    // An operation failed on the server or the network.
    void failed();
    // A reply to `homeworkId` was not stored; `text` is what was typed.
    void replyNotSent(std::int64_t homeworkId, const QString& text);

private:
    struct UpdateState
    {
        bool inFlight = false;
        bool pending = false;
        // The current homework's list as the server last accepted it.
        std::int64_t homeworkId = 0;
        QList<HomeworkAssignmentResponse> accepted;
    };

    QFuture<void> load(QFuture<QList<HomeworkResponse>> request);
    void setCurrent(Homework homework);
    void sendUpdate();
    void resetForAccount();
    QString replyEnrollment() const;
    QDateTime now() const;
    // Logs, emits `failed` and passes the error on.
    void report(const char* operation, std::exception_ptr error);

    Dependencies m_dependencies;
    Homework m_current;
    std::optional<QList<Homework>> m_list;
    std::optional<QString> m_enrollmentId;
    std::optional<QList<std::int64_t>> m_chosen;
    UpdateState m_update;
    int m_notePosts = 0;
    quint64 m_generation = 0;
};

} // namespace kadenzo
