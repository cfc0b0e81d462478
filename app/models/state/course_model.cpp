/*
 * Holds the course catalogue, the chapters, newly earned rewards and the sheet music switch, and
 * turns the answers of the course services into that state. Where a setter notifies, it stores the
 * value first. Asynchronous operations give the caller the future of a `Completer` and finish it
 * from callbacks, sometimes after several requests in a row. Skill tags and a profile's
 * achievements are kept after the first success and reused. Callbacks that must finish their
 * future even without the model reach it through a `QPointer` and check that first.
 */
#include "models/state/course_model.h"

#include "models/classes/note_highway_summary.h"
#include "models/classes/profile_user.h"
#include "models/enums/earned_type.h"
#include "models/responses/error_response.h"
#include "models/state/notes_model.h"
#include "models/state/sensors_model.h"
#include "services/analytics/activity_tracking_handler.h"
#include "services/api/activity_api_service.h"
#include "services/api/courses_api_service.h"
#include "services/async_helpers.h"
#include "services/database/courses_database_service.h"
#include "services/storage/preferences.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <stdexcept>
#include <tuple>

namespace kadenzo
{
namespace
{
Q_LOGGING_CATEGORY(courseModelLog, "kadenzo.courses")

const QString kSheetMusicKey = QStringLiteral("sheetMusicEnabled");

// Turns a caught error into text for the log. `error` must hold an exception, since rethrowing a
// null pointer is undefined.
QString loopErrorText(std::exception_ptr error)
{
    try
    {
        std::rethrow_exception(error);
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
        return QStringLiteral("unknown error");
    }
}

// Reads a whole-number column by name. A missing column throws, and so does a null or any value
// that isn't a 64-bit integer, so a column that may be null has to be tested before the call.
std::int64_t loopColumn(const SqlRow& row, const char* name)
{
    for (const auto& [column, value] : row)
    {
        if (column == name)
        {
            if (const auto* number = std::get_if<std::int64_t>(&value))
            {
                return *number;
            }
            throw std::runtime_error(std::string("the loop column ") + name + " is not a number");
        }
    }
    throw std::runtime_error(std::string("the loop rows lack the column ") + name);
}

// Loops in the order of their first row; one row per loop and tag, a loop
// without tags has one row with an empty tag.
QList<ChapterLoop> loopsFromRows(const std::vector<SqlRow>& rows, const QList<SkillTagResponse>& catalogue)
{
    using Key = std::tuple<std::int64_t, std::int64_t, std::int64_t, std::int64_t, bool>;
    // `keys[i]` belongs to `loops[i]`, so both lists must grow together. Rows with id 7 and tag 1,
    // id 7 and tag 2, then id 8 without a tag give two loops, the first with two tags, provided
    // the other key columns of the id 7 rows agree.
    QList<Key> keys;
    QList<ChapterLoop> loops;
    for (const SqlRow& row : rows)
    {
        const Key key{loopColumn(row, "id"), loopColumn(row, "part_id"), loopColumn(row, "note"),
                      loopColumn(row, "velocity"), loopColumn(row, "is_completed") == 1};
        qsizetype index = keys.indexOf(key);
        if (index < 0)
        {
            keys.append(key);
            ChapterLoop loop;
            // The order of the fields must match that of `Key`; four of them have the same type,
            // so a swap would still compile.
            std::tie(loop.id, loop.partId, loop.note, loop.velocity, loop.isCompleted) = key;
            loops.append(loop);
            index = loops.size() - 1;
        }
        const auto tagColumn =
            std::find_if(row.begin(), row.end(), [](const auto& column) { return column.first == "tag_id"; });
        // The row has already created its loop above, so skipping here loses only the tag.
        if (tagColumn == row.end() || isNull(tagColumn->second))
        {
            continue;
        }
        const std::int64_t tagId = loopColumn(row, "tag_id");
        const auto tag = std::find_if(catalogue.begin(), catalogue.end(),
                                      [tagId](const SkillTagResponse& entry) { return entry.id == tagId; });
        if (tag == catalogue.end())
        {
            // One unknown tag gives up the whole list; `getTagsForChapterPart` then logs the error
            // and answers with an empty list.
            throw std::runtime_error("the skill tag " + std::to_string(tagId) + " is not in the catalogue");
        }
        loops[index].tags.append(*tag);
    }
    return loops;
}
} // namespace

CourseModel::CourseModel(Preferences* preferences) : CourseModel(preferences, Services{}) {}

CourseModel::CourseModel(Preferences* preferences, Services services)
    : m_preferences(preferences), m_services(services)
{
    // The stored switch is read on the first pass of the event loop, not during construction. If a
    // toggle or `setSheetMusicEnabledInMemory` came first, the pending flag is already down and
    // the timer neither reads nor notifies.
    QTimer::singleShot(0, this,
                       [this]
                       {
                           if (m_sheetMusicRestorePending)
                           {
                               restoreSheetMusic();
                               notifyListeners();
                           }
                       });
}

// Reads the stored switch at most once. Without preferences or a stored value the switch is off.
void CourseModel::restoreSheetMusic()
{
    if (!m_sheetMusicRestorePending)
    {
        return;
    }
    m_sheetMusicRestorePending = false;
    m_sheetMusicEnabled = m_preferences && m_preferences->getBool(kSheetMusicKey).value_or(false);
}

CourseModel::~CourseModel() = default;

void CourseModel::setShowPerfectHits(bool show)
{
    m_showPerfectHits = show;
    notifyListeners();
}

void CourseModel::toggleSheetMusic()
{
    // A toggle before the stored switch was read flips the stored one.
    restoreSheetMusic();
    // With a stored value of true, a toggle before the timer gives false, which is then stored;
    // the timer can't bring the old value back.
    m_sheetMusicEnabled = !m_sheetMusicEnabled;
    notifyListeners();
    if (m_preferences)
    {
        m_preferences->setBool(kSheetMusicKey, m_sheetMusicEnabled);
    }
}

// Sets the switch without storing it or notifying. Lowering the pending flag keeps the stored
// value from overwriting this one later.
void CourseModel::setSheetMusicEnabledInMemory(bool enabled)
{
    m_sheetMusicRestorePending = false;
    m_sheetMusicEnabled = enabled;
}

void CourseModel::updateCourses(QList<Course> courses)
{
    m_courses = std::move(courses);
    notifyListeners();
}

void CourseModel::updateTooltips(QList<Tooltip> tooltips)
{
    m_tooltips = std::move(tooltips);
    notifyListeners();
}

// Makes a new object for each chapter, so a pointer taken before the call keeps its old values and
// is no longer part of the list.
void CourseModel::updateChapters(const QList<Chapter>& chapters)
{
    m_chapters.clear();
    m_chapters.reserve(chapters.size());
    for (const Chapter& chapter : chapters)
    {
        m_chapters.append(std::make_shared<Chapter>(chapter));
    }
    notifyListeners();
}

void CourseModel::songEnded()
{
    m_hasSongEnded = true;
    notifyListeners();
}

// Replaces the pending number rather than adding to it.
void CourseModel::earnedTensionRods(std::int64_t rods)
{
    m_pendingTensionRods = rods;
    notifyListeners();
}

void CourseModel::earnedDrumKeys(std::int64_t keys)
{
    m_pendingDrumKeys = keys;
    notifyListeners();
}

void CourseModel::earnedDrumHead()
{
    m_hasEarnedDrumHead = true;
    notifyListeners();
}

void CourseModel::earnedChapter()
{
    m_hasEarnedChapter = true;
    notifyListeners();
}

// Ends the tracked activity and hands its rewards to the `earned...` setters. The future carries
// no rewards and also completes when tracking fails; without a tracking handler it is ready at
// once.
QFuture<void> CourseModel::calculateAchievements(NotesModel* notes, QList<NoteHit>* hits,
                                                 const NoteHighwaySummary* summary,
                                                 std::optional<ChapterLevel> level,
                                                 const std::optional<Chapter>& chapter, SensorsModel* sensors)
{
    ActivityTrackingHandler* tracking = notes ? notes->trackingHandler() : nullptr;
    if (!tracking)
    {
        return QtFuture::makeReadyFuture();
    }
    // The summary is the caller's and may be gone when the answer comes.
    const bool freeCourseSummary = summary && summary->course.isFree == 1;
    QPointer<CourseModel> self(this);
    Completer<void> completer;
    const auto apply = [self, completer, freeCourseSummary](const QList<TrackingSessionResponse>& rewards)
    {
        // The chapter selected now receives the rewards.
        const std::shared_ptr<Chapter> selected = self ? self->m_selectedChapter : nullptr;
        // Covers both a model that has gone and one with no chapter selected: the rewards are
        // passed over, but the caller's future still completes.
        if (!selected)
        {
            completer.complete();
            return;
        }
        for (const TrackingSessionResponse& reward : rewards)
        {
            // The setters below notify, and a listener may destroy the model, so `self` is tested
            // again before each use. `selected` is a shared pointer and stays valid regardless.
            if (!self)
            {
                break;
            }
            if (reward.earnedTensionRods != 0)
            {
                self->earnedTensionRods(reward.earnedTensionRods);
                const std::int64_t stored = selected->earnedModerateTensionRods;
                // Fires on crossing three moderate rods: with 2 stored, a reward of 1 reaches 3
                // and earns the chapter, while with 3 already stored it isn't earned again. A
                // summary of a free course never earns one here.
                if (self && reward.difficulty == QLatin1String("Moderate") &&
                    reward.earnedTensionRods + stored >= 3 && stored < 3 && !freeCourseSummary)
                {
                    self->earnedChapter();
                }
            }
            if (self && reward.earnedDrumKeys != 0)
            {
                self->earnedDrumKeys(reward.earnedDrumKeys);
            }
            if (self && earnedTypeOf(reward.type) == EarnedType::drumHead)
            {
                self->earnedDrumHead();
            }
        }
        completer.complete();
    };
    // A failure is treated as an answer without rewards, so the future is finished in the same
    // place.
    whenFinished(unowned, tracking->endActivityTracking(hits, sensors, this, level, chapter), apply,
                 [apply](std::exception_ptr) { apply({}); });
    return completer.future();
}

// Looks in the loaded catalogue first and asks the server only if the course isn't there. The
// future fails when the request fails or the course is still absent afterwards.
QFuture<Course> CourseModel::loadMetalCourse()
{
    const auto metal = [](const QList<Course>& courses) -> std::optional<Course>
    {
        for (const Course& course : courses)
        {
            if (course.id == kMetalCourseId)
            {
                return course;
            }
        }
        return std::nullopt;
    };
    if (const std::optional<Course> found = metal(m_courses))
    {
        return QtFuture::makeReadyFuture(*found);
    }
    const auto missing = []
    { return std::make_exception_ptr(std::runtime_error("The metal course is not in the catalogue")); };
    if (!m_services.api)
    {
        return failedFuture<Course>(missing());
    }
    Completer<Course> completer;
    QPointer<CourseModel> self(this);
    whenFinished(
        unowned, m_services.api->getCourses(this),
        [self, completer, metal, missing]
        {
            // The answer itself carries no courses, so `m_courses` is searched again, and the
            // request must have filled it by now.
            const std::optional<Course> found = self ? metal(self->m_courses) : std::nullopt;
            if (found)
            {
                completer.complete(*found);
            }
            else
            {
                completer.fail(missing());
            }
        },
        [completer](std::exception_ptr error) { completer.fail(error); });
    return completer.future();
}

// A list the caller already has is returned as it is, even an empty one, without a request; only
// `std::nullopt` leads to the service.
QFuture<QList<ProfileCourseAchievements>>
CourseModel::getProfileAchievements(const std::optional<QString>& userId,
                                    const std::optional<QList<ProfileCourseAchievements>>& loaded)
{
    if (loaded)
    {
        Completer<QList<ProfileCourseAchievements>> given;
        given.complete(*loaded);
        return given.future();
    }
    if (!m_services.api)
    {
        return failedFuture<QList<ProfileCourseAchievements>>(
            std::make_exception_ptr(std::runtime_error("The course service is not set up")));
    }
    return m_services.api->getAllCourseChapters(userId);
}

// Answers from the profile itself if it was loaded before, else joins or starts a request, so that
// several callers asking for one profile at the same time share one request. `user` must not be
// null.
QFuture<QList<ProfileCourseAchievements>>
CourseModel::profileAchievementsOf(const std::shared_ptr<ProfileUser>& user)
{
    if (user->achievements)
    {
        return QtFuture::makeReadyFuture(*user->achievements);
    }
    Completer<Achievements> mine;
    const auto found = m_pendingAchievements.find(user.get());
    // The map is keyed by address, and a new profile may get the address of a deleted one. Only an
    // entry whose weak pointer still leads to this very profile is joined.
    if (found != m_pendingAchievements.end() && found->user.lock() == user)
    {
        found->waiting.append(mine);
        return mine.future();
    }
    // The user's own profile is asked for without an id.
    const std::optional<QString> userId = user->me.value_or(false) ? std::nullopt : user->id;
    // Entered before the request starts, so that its callbacks find the first waiter; a stale
    // entry under the same address is replaced.
    m_pendingAchievements.insert(user.get(), PendingAchievements{user, {mine}});
    const ProfileUser* key = user.get();
    std::weak_ptr<ProfileUser> weak = user;
    whenFinished(
        this, getProfileAchievements(userId, std::nullopt),
        [this, key, weak](const Achievements& list)
        {
            if (const std::shared_ptr<ProfileUser> owner = weak.lock())
            {
                // Stored before the waiters are completed, so a caller that asks again from its
                // callback gets the list at once. The weak pointer lets the profile go while the
                // request runs.
                owner->achievements = list;
            }
            for (Completer<Achievements>& waiter : takeAchievementWaiters(key, weak))
            {
                waiter.complete(Achievements(list));
            }
        },
        [this, key, weak](std::exception_ptr error)
        {
            // Nothing is stored on the profile, and taking the waiters removes the entry, so the
            // next call sends a new request.
            for (Completer<Achievements>& waiter : takeAchievementWaiters(key, weak))
            {
                waiter.fail(error);
            }
        });
    return mine.future();
}

QList<Completer<CourseModel::Achievements>>
CourseModel::takeAchievementWaiters(const ProfileUser* key, const std::weak_ptr<ProfileUser>& user)
{
    // `owner_before` in both directions tests whether two weak pointers share one owner, which
    // works even after the profile has gone. An answer for a deleted profile therefore can't take
    // the waiters of a newer one at the same address.
    const auto entry = m_pendingAchievements.find(key);
    if (entry == m_pendingAchievements.end() || entry->user.owner_before(user) ||
        user.owner_before(entry->user))
    {
        return {};
    }
    QList<Completer<Achievements>> waiting = std::move(entry->waiting);
    // The entry is gone before any waiter is completed, so a callback that asks again doesn't join
    // a finished request.
    m_pendingAchievements.erase(entry);
    return waiting;
}

// Reads the chapter part, then the skill tag catalogue, then the part's loops, each step started
// by the callback of the one before. Errors are logged and give an empty list, so a caller can't
// tell them from a part without loops.
QFuture<QList<ChapterLoop>> CourseModel::getTagsForChapterPart(std::int64_t chapterId,
                                                               const QString& difficulty)
{
    Completer<QList<ChapterLoop>> completer;
    QPointer<CourseModel> self(this);
    const Services sources = m_services;
    const auto fail = [completer](std::exception_ptr error)
    {
        qCDebug(courseModelLog).noquote() << QStringLiteral("Error retrieving tags: ") + loopErrorText(error);
        completer.complete(QList<ChapterLoop>());
    };
    if (!sources.database || !sources.api)
    {
        fail(std::make_exception_ptr(std::runtime_error("the course storage is not set up")));
        return completer.future();
    }
    // The catalogue, once the part rows are read: kept from an earlier
    // success, else fetched now.
    const auto withCatalogue = [self, sources, completer, fail](std::vector<SqlRow> parts)
    {
        const auto readLoops = [self, sources, completer, fail, parts]()
        {
            if (!self)
            {
                completer.complete(QList<ChapterLoop>());
                return;
            }
            // Tested only once the catalogue is there, so a chapter without a matching part may
            // still cause the tags to be fetched.
            if (parts.empty())
            {
                completer.complete(QList<ChapterLoop>());
                return;
            }
            std::int64_t partId = 0;
            try
            {
                // Only the first row counts if several parts match. The error is caught here
                // because it must end in the caller's future, not leave the callback.
                partId = loopColumn(parts.front(), "id");
            }
            catch (...)
            {
                fail(std::current_exception());
                return;
            }
            whenFinished(
                self, sources.database->getTagsForPart(partId),
                [self, completer, fail](std::vector<SqlRow> rows)
                {
                    if (!self)
                    {
                        completer.complete(QList<ChapterLoop>());
                        return;
                    }
                    try
                    {
                        completer.complete(
                            loopsFromRows(rows, self->m_skillTags.value_or(QList<SkillTagResponse>())));
                    }
                    catch (...)
                    {
                        fail(std::current_exception());
                    }
                },
                fail);
        };
        if (!self)
        {
            completer.complete(QList<ChapterLoop>());
            return;
        }
        if (self->m_skillTags)
        {
            readLoops();
            return;
        }
        whenFinished(
            self, sources.api->getAllSkillTags(),
            [self, readLoops](QList<SkillTagResponse> tags)
            {
                if (self)
                {
                    // Kept only on success; after a failed request the next call fetches the
                    // catalogue again.
                    self->m_skillTags = std::move(tags);
                }
                readLoops();
            },
            fail);
    };
    whenFinished(this, sources.database->getChapterPartByDifficulty(chapterId, difficulty), withCatalogue,
                 fail);
    return completer.future();
}

// Clears the server's progress first and the local loops only after that succeeded, so a refusal
// by the server leaves the database as it was. If the second step fails, the server's progress is
// already cleared although the future fails. Callers get a fixed message for each step instead of
// the original error.
QFuture<void> CourseModel::clearGuidedPathProgress(std::int64_t chapterId, ChapterLevel level,
                                                   const QList<ChapterLoop>& loops)
{
    Completer<void> completer;
    const Services services = m_services;
    const auto failWith = [completer](const char* message)
    { completer.fail(std::make_exception_ptr(std::runtime_error(message))); };
    if (!services.activity || !services.database)
    {
        failWith("The guided path cannot be reset without its services");
        return completer.future();
    }
    QPointer<CourseModel> self(this);
    // `loops` is captured by value, because the caller's list may be gone when the server answers.
    whenFinished(
        this, services.activity->clearChapterProgress(chapterId, int(level)),
        [self, services, loops, completer, failWith]
        {
            whenFinished(
                self, services.database->clearTagProcess(loops), [completer] { completer.complete(); },
                [failWith](std::exception_ptr) { failWith("The loops' progress could not be cleared"); });
        },
        [failWith](std::exception_ptr) { failWith("The server kept the guided path's progress"); });
    return completer.future();
}

} // namespace kadenzo
