/*
 * Keeps the homework list of an enrollment and the current homework, and carries edits to the
 * classroom service. Toggled assignments, notes and replies change the local objects first,
 * notify, and are put back if the request fails; creating, archiving and removing wait for the
 * answer before changing anything. Each request remembers the generation it was sent in, and reset
 * raises that number, so late answers no longer touch the state. Assignment updates go out one at
 * a time and also wait for running note posts.
 */
#include "models/state/homework_model.h"

#include "models/responses/error_response.h"
#include "models/state/homework_note_edits.h"
#include "models/state/user_model.h"
#include "services/api/classroom_api_service.h"
#include "services/async_helpers.h"
#include "services/clock/clock.h"

#include <QLoggingCategory>

#include <stdexcept>

namespace kadenzo
{

Q_LOGGING_CATEGORY(homeworkLog, "kadenzo.homework")

namespace
{
// Rethrowing is the way to get at the type behind an exception_ptr. A null pointer or an exception
// of another type falls through to the generic text.
QString describe(std::exception_ptr error)
{
    try
    {
        if (error)
        {
            std::rethrow_exception(error);
        }
    }
    catch (const ErrorResponse& response)
    {
        return response.message;
    }
    catch (const std::exception& failure)
    {
        return QString::fromUtf8(failure.what());
    }
    catch (...)
    {
    }
    return QStringLiteral("unknown error");
}

std::exception_ptr noService()
{
    return std::make_exception_ptr(std::runtime_error("no classroom service"));
}
} // namespace

// A change of account empties the model, so homework of one account is not shown to the next.
HomeworkModel::HomeworkModel(Dependencies dependencies) : m_dependencies(dependencies)
{
    if (m_dependencies.account != nullptr)
    {
        connect(m_dependencies.account, &UserModel::accountChanged, this, &HomeworkModel::resetForAccount);
    }
}

HomeworkModel::~HomeworkModel() = default;

// Returns the shared object itself, not a copy, so changes made through it show up in the list.
// Null when no list is loaded or no id matches.
HomeworkModel::Homework HomeworkModel::homeworkWithId(std::int64_t id) const
{
    if (!m_list)
    {
        return nullptr;
    }
    for (const Homework& homework : *m_list)
    {
        if (homework->id == id)
        {
            return homework;
        }
    }
    return nullptr;
}

QDateTime HomeworkModel::now() const
{
    Clock& clock = clockOrSystem(m_dependencies.clock);
    return clock.now().toLocalTime();
}

// Replies can be written without a chosen enrollment, since fetchOwnHomework sets none; "0" is
// sent in that case.
QString HomeworkModel::replyEnrollment() const
{
    return m_enrollmentId.value_or(QStringLiteral("0"));
}

// Callers check the generation first, so a request from before a reset fails without a log entry
// or signal here.
void HomeworkModel::report(const char* operation, std::exception_ptr error)
{
    qCWarning(homeworkLog).noquote() << "homework:" << operation << "failed:" << describe(error);
    emit failed();
}

// Switches the current homework and starts its update bookkeeping afresh. The chosen ids are
// rebuilt from the assignments, and those same assignments count as accepted, which is the state a
// failed update goes back to. With null, m_chosen becomes empty as an optional, and toggling and
// sending then do nothing.
void HomeworkModel::setCurrent(Homework homework)
{
    m_current = std::move(homework);
    m_update = UpdateState();
    if (m_current)
    {
        QList<std::int64_t> ids;
        for (const HomeworkAssignmentResponse& assignment : m_current->assignments)
        {
            ids.append(assignment.chapterPartId);
        }
        m_chosen = ids;
        m_update.homeworkId = m_current->id;
        m_update.accepted = m_current->assignments;
    }
    else
    {
        m_chosen.reset();
    }
}

QFuture<void> HomeworkModel::fetchOwnHomework()
{
    if (m_dependencies.api == nullptr)
    {
        return failedFuture<void>(noService());
    }
    return load(m_dependencies.api->getOwnHomework());
}

QFuture<void> HomeworkModel::fetchHomework(const QString& enrollmentId)
{
    // Stored before the service check and kept after a failed load, because create, archive,
    // remove and update all need it.
    m_enrollmentId = enrollmentId;
    if (m_dependencies.api == nullptr)
    {
        return failedFuture<void>(noService());
    }
    return load(m_dependencies.api->getAllHomework(enrollmentId));
}

// Shared by both fetches: wraps the received homework in shared objects, picks a current one if
// there is none, and replaces the list.
QFuture<void> HomeworkModel::load(QFuture<QList<HomeworkResponse>> request)
{
    Completer<void> done;
    const quint64 generation = m_generation;
    whenFinished(
        this, std::move(request),
        [this, done, generation](QList<HomeworkResponse> received)
        {
            if (generation == m_generation)
            {
                QList<Homework> list;
                list.reserve(received.size());
                for (HomeworkResponse& homework : received)
                {
                    list.append(std::make_shared<HomeworkResponse>(std::move(homework)));
                }
                // A current homework survives a reload, so edits under way keep their object. It
                // may then be a different object from the list entry with the same id.
                if (!m_current)
                {
                    Homework active;
                    for (const Homework& homework : list)
                    {
                        if (homework->active)
                        {
                            active = homework;
                            break;
                        }
                    }
                    // With no active homework in the list this passes null, which leaves nothing
                    // current.
                    setCurrent(active);
                }
                m_list = std::move(list);
                notifyListeners();
            }
            // Completed even when the answer was dropped, so a caller waiting on the future is not
            // left hanging.
            done.complete();
        },
        [this, done, generation](std::exception_ptr error)
        {
            if (generation == m_generation)
            {
                report("load", error);
            }
            done.fail(error);
        });
    return done.future();
}

// Without an enrollment or service this finishes successfully and does nothing, unlike the
// fetches, which fail without a service.
QFuture<void> HomeworkModel::createNewHomework()
{
    if (!m_enrollmentId || m_dependencies.api == nullptr)
    {
        return QtFuture::makeReadyFuture();
    }
    Completer<void> done;
    const quint64 generation = m_generation;
    whenFinished(
        this, m_dependencies.api->createHomework(*m_enrollmentId),
        [this, done, generation](HomeworkResponse created)
        {
            if (generation == m_generation)
            {
                auto homework = std::make_shared<HomeworkResponse>(std::move(created));
                // The list receives the same object as m_current, so later edits to the current
                // homework appear in both.
                setCurrent(homework);
                if (m_list)
                {
                    m_list->append(homework);
                }
                notifyListeners();
            }
            done.complete();
        },
        [this, done, generation](std::exception_ptr error)
        {
            if (generation == m_generation)
            {
                report("create", error);
            }
            done.fail(error);
        });
    return done.future();
}

QFuture<void> HomeworkModel::archiveActiveHomework()
{
    if (!m_current || !m_enrollmentId || m_dependencies.api == nullptr)
    {
        return QtFuture::makeReadyFuture();
    }
    Completer<void> done;
    const quint64 generation = m_generation;
    whenFinished(
        this, m_dependencies.api->archiveHomework(*m_enrollmentId, m_current->id),
        [this, done, generation]
        {
            if (generation == m_generation)
            {
                // value_or copies the list, but the copied pointers still lead to the same
                // homework objects, so the flag changes in m_list too. Every listed homework
                // becomes inactive, not just the archived one.
                for (const Homework& homework : m_list.value_or(QList<Homework>()))
                {
                    homework->active = false;
                }
                // The current homework can be missing from the list or be a separate object after
                // a reload, so its flag is cleared on its own.
                if (m_current)
                {
                    m_current->active = false;
                }
                setCurrent(nullptr);
                notifyListeners();
            }
            done.complete();
        },
        [this, done, generation](std::exception_ptr error)
        {
            if (generation == m_generation)
            {
                report("archive", error);
            }
            done.fail(error);
        });
    return done.future();
}

QFuture<void> HomeworkModel::removeHomework(const HomeworkResponse& homework)
{
    if (!m_enrollmentId || m_dependencies.api == nullptr)
    {
        return QtFuture::makeReadyFuture();
    }
    Completer<void> done;
    const quint64 generation = m_generation;
    // Copied because the reference may point into an object that is gone when the answer arrives.
    const std::int64_t id = homework.id;
    whenFinished(
        this, m_dependencies.api->removeHomework(*m_enrollmentId, id),
        [this, done, generation, id]
        {
            if (generation == m_generation)
            {
                if (m_list)
                {
                    m_list->removeIf([id](const Homework& listed) { return listed->id == id; });
                }
                // Compared when the answer arrives, so a homework that became current in the
                // meantime stays.
                if (m_current && m_current->id == id)
                {
                    setCurrent(nullptr);
                }
                notifyListeners();
            }
            done.complete();
        },
        [this, done, generation](std::exception_ptr error)
        {
            if (generation == m_generation)
            {
                report("remove", error);
            }
            done.fail(error);
        });
    return done.future();
}

// Returns false only when the limit blocks an addition; true also covers the case where there is
// no homework to change. The chosen ids and the assignments must change together, because the
// request is built from the ids while rollback works from the assignments.
bool HomeworkModel::toggleAssignmentToActiveHomework(const HomeworkAssignmentResponse& assignment)
{
    if (!m_current || !m_enrollmentId || !m_chosen)
    {
        return true;
    }
    const std::int64_t id = assignment.chapterPartId;
    // Checked before the limit, so an assignment can still be taken out of a full homework.
    if (m_chosen->contains(id))
    {
        m_chosen->removeAll(id);
        m_current->assignments.removeIf([id](const HomeworkAssignmentResponse& listed)
                                        { return listed.chapterPartId == id; });
    }
    else if (m_chosen->size() >= kAssignmentLimit)
    {
        return false;
    }
    else
    {
        m_chosen->append(id);
        m_current->assignments.append(assignment);
    }
    notifyListeners();
    sendUpdate();
    return true;
}

// Sends the complete set of chosen ids, so one later update covers any number of toggles. Three
// quick toggles make two requests: the first goes out at once, the other two only set pending, and
// the answer to the first sends the final set.
void HomeworkModel::sendUpdate()
{
    if (!m_current || !m_enrollmentId || !m_chosen || m_dependencies.api == nullptr)
    {
        return;
    }
    // The request carries the note's id, which the answer to a note post brings, so updates wait
    // for running posts. Whichever finishes last sends the pending one.
    if (m_update.inFlight || m_notePosts > 0)
    {
        m_update.pending = true;
        return;
    }
    m_update.inFlight = true;
    m_update.pending = false;
    HomeworkRequest request;
    request.homeworkId = m_current->id;
    request.chapterPartIds = *m_chosen;
    if (m_current->note && !m_current->note->id.isEmpty())
    {
        request.noteId = m_current->note->id;
    }
    // Toggles may change the assignments while the request runs, so the set actually sent is what
    // gets recorded as accepted.
    const QList<HomeworkAssignmentResponse> sent = m_current->assignments;
    const std::int64_t homeworkId = m_current->id;
    const quint64 generation = m_generation;
    whenFinished(
        this, m_dependencies.api->updateHomework(*m_enrollmentId, request),
        [this, generation, homeworkId, sent]
        {
            // The answer belongs to a homework that is no longer current; setCurrent has already
            // replaced the state it would change.
            if (generation != m_generation || !m_current || m_current->id != homeworkId)
            {
                return;
            }
            m_update.inFlight = false;
            m_update.accepted = sent;
            if (m_update.pending)
            {
                sendUpdate();
            }
        },
        [this, generation, homeworkId](std::exception_ptr error)
        {
            if (generation != m_generation)
            {
                return;
            }
            if (m_current && m_current->id == homeworkId)
            {
                m_update.inFlight = false;
                // Toggles made while the request ran are undone as well: with {1} accepted, {1, 2}
                // sent and 3 added since, a failure goes back to {1} and sends nothing more.
                m_update.pending = false;
                m_current->assignments = m_update.accepted;
                QList<std::int64_t> ids;
                for (const HomeworkAssignmentResponse& assignment : m_update.accepted)
                {
                    ids.append(assignment.chapterPartId);
                }
                m_chosen = ids;
                notifyListeners();
            }
            report("update", error);
        });
}

// Shows the note at once and fills in its id when the server answers. The text is sent even when
// no homework is current; then there is just no local note to change.
QFuture<void> HomeworkModel::postNote(const QString& enrollmentId, std::int64_t homeworkId,
                                      const QString& text)
{
    if (m_dependencies.api == nullptr)
    {
        return failedFuture<void>(noService());
    }
    const QDateTime date = now();
    std::optional<ClassroomNoteResponse> replaced;
    Homework target = m_current;
    if (target)
    {
        // Kept so that a failed post can bring back the earlier note, or the absence of one.
        replaced = target->note;
        target->note = HomeworkNoteEdits::localNote(text, date, replaced);
    }
    notifyListeners();
    ++m_notePosts;
    Completer<void> done;
    const quint64 generation = m_generation;
    // The note shown is still the one this post put there.
    auto stillLocal = [this, target, text, date]
    {
        return target && m_current == target && target->note && target->note->note == text &&
               target->note->noteDate == date;
    };
    whenFinished(
        this, m_dependencies.api->postNote(enrollmentId, HomeworkNoteRequest{text, homeworkId}),
        [this, done, generation, target](QString id)
        {
            if (generation == m_generation)
            {
                // Lowered only within the same generation: reset has already set the count to 0,
                // and a late answer would push it below zero. It must also drop before sendUpdate,
                // which holds back while posts are running.
                --m_notePosts;
                if (target && m_current == target && target->note)
                {
                    target->note->id = id;
                }
                notifyListeners();
                // If an update is still in flight, its own answer sends the pending one.
                if (m_update.pending && m_notePosts == 0 && !m_update.inFlight)
                {
                    sendUpdate();
                }
            }
            done.complete();
        },
        [this, done, generation, stillLocal, replaced](std::exception_ptr error)
        {
            if (generation == m_generation)
            {
                --m_notePosts;
                // A note written after this one is left alone.
                if (stillLocal())
                {
                    // Back to what the server holds, with the replies given since.
                    const QList<ClassroomNoteResponse> replies = m_current->note->childrenNotes;
                    m_current->note = replaced;
                    if (m_current->note)
                    {
                        m_current->note->childrenNotes = replies;
                    }
                    notifyListeners();
                }
                report("note", error);
                // The held-back update goes out after a failed post too; otherwise it would wait
                // until the next toggle or post.
                if (m_update.pending && m_notePosts == 0 && !m_update.inFlight)
                {
                    sendUpdate();
                }
            }
            done.fail(error);
        });
    return done.future();
}

// Adds the reply locally, then completes it from the answer. The target is held by pointer, so the
// result still reaches the right homework after another one became current.
QFuture<void> HomeworkModel::postReply(std::int64_t homeworkId, const QString& text)
{
    if (m_dependencies.api == nullptr)
    {
        return failedFuture<void>(noService());
    }
    const QDateTime date = now();
    Homework target = m_current;
    if (target && target->note)
    {
        target->note->childrenNotes.append(HomeworkNoteEdits::localReply(text, date));
    }
    notifyListeners();
    Completer<void> done;
    const quint64 generation = m_generation;
    whenFinished(
        this, m_dependencies.api->postReply(replyEnrollment(), HomeworkNoteRequest{text, homeworkId}),
        [this, done, generation, target, text, date](ClassroomNoteResponse answer)
        {
            if (generation == m_generation && target && target->note)
            {
                // Searched again by text and date, because replies added or removed meanwhile
                // shift the positions. A negative index means the local reply is no longer there.
                const int index = HomeworkNoteEdits::localReplyIndex(*target->note, text, date);
                if (index >= 0)
                {
                    ClassroomNoteResponse& reply = target->note->childrenNotes[index];
                    // The id is what removeReply needs later; text and local date stay as they
                    // were shown.
                    reply.id = answer.id;
                    reply.name = answer.name;
                    reply.teacherNote = answer.teacherNote;
                    notifyListeners();
                }
            }
            done.complete();
        },
        [this, done, generation, target, text, date, homeworkId](std::exception_ptr error)
        {
            if (generation == m_generation)
            {
                if (target && target->note)
                {
                    const int index = HomeworkNoteEdits::localReplyIndex(*target->note, text, date);
                    if (index >= 0)
                    {
                        target->note->childrenNotes.removeAt(index);
                        notifyListeners();
                    }
                }
                // Hands the text back with the homework id, since the local reply that held it has
                // been taken out.
                emit replyNotSent(homeworkId, text);
                report("reply", error);
            }
            done.fail(error);
        });
    return done.future();
}

// Takes the reply out at once and keeps what was taken, so a failure can put it back into the same
// homework, even if that is no longer current. An empty id is ignored.
void HomeworkModel::removeReply(const QString& replyId)
{
    if (replyId.isEmpty() || m_dependencies.api == nullptr)
    {
        return;
    }
    Homework target = m_current;
    HomeworkNoteEdits::Removed removed;
    if (target && target->note)
    {
        removed = HomeworkNoteEdits::takeReplies(target->note->childrenNotes, replyId);
    }
    notifyListeners();
    const quint64 generation = m_generation;
    whenFinished(
        this, m_dependencies.api->removeReply(replyEnrollment(), replyId), [] {},
        [this, generation, target, removed](std::exception_ptr error)
        {
            if (generation != m_generation)
            {
                return;
            }
            if (target && target->note && !removed.isEmpty())
            {
                HomeworkNoteEdits::restoreReplies(target->note->childrenNotes, removed);
                notifyListeners();
            }
            report("reply removal", error);
        });
}

// Raising the generation cuts off every running request, which is why the update state and the
// note count can be cleared without waiting for answers. Listeners are not told here;
// resetForAccount does that.
void HomeworkModel::reset()
{
    ++m_generation;
    m_current.reset();
    m_list.reset();
    m_enrollmentId.reset();
    m_chosen.reset();
    m_update = UpdateState();
    m_notePosts = 0;
}

void HomeworkModel::resetForAccount()
{
    reset();
    notifyListeners();
}

} // namespace kadenzo
