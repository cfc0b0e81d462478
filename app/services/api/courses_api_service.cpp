/*
 * Fetches courses, chapters, tooltips and skill tags, stores most of them in the database and
 * passes stored rows on to the course model. Each call runs through handle, which reads the answer
 * and gives the typed value to a continuation. Courses and tooltips are loaded in two stages: the
 * fetch completes with a StoreStep, and nothing is written until that step is run. The callbacks
 * are tied to m_owner, so they do not touch the service once it is gone. Errors of the calls are
 * mapped by handleError; reading and database errors keep their own type.
 */
#include "services/api/courses_api_service.h"

#include "services/api/api_client.h"
#include "services/api/api_error.h"
#include "services/api/reading_failure.h"
#include "services/async_helpers.h"
#include "services/database/courses_database_service.h"
#include "services/read_then_store.h"
#include "services/state/state_ref.h"

#include <QPointer>

#include <algorithm>
#include <memory>

namespace kadenzo
{
namespace
{

// Sends the call, reads its answer with `read` and hands the result to
// `then`, which completes `completer`, while `owner` lives. Reading and
// mapping failures fail it.
template <typename R, typename T, typename Read, typename Then>
void handle(const QObject* owner, QFuture<ApiResponse> call, Completer<T> completer, Read read, Then then)
{
    // Two kinds of failure end here: one of the call is mapped to the API's error type, one of
    // reading the body is passed on as thrown.
    whenFinished(
        owner, call,
        [completer, read, then](ApiResponse response)
        {
            // The value is held outside the try block so that the continuation runs after it. An
            // exception thrown by the continuation is thus not taken for a malformed answer.
            std::optional<R> value;
            try
            {
                value.emplace(read(JsonReader(response.body)));
            }
            catch (...)
            {
                completer.fail(std::current_exception());
                return;
            }
            then(std::move(*value));
        },
        [completer](std::exception_ptr error) { completer.fail(CoursesApiService::handleError(error)); });
}

// Drops the stored row and reports only that the write is done. The callbacks hold nothing but the
// completer, so they need no owner and still finish the future when the service is gone.
template <typename T> void forwardDone(QFuture<T> stored, Completer<void> completer)
{
    whenFinished(
        unowned, stored, [completer](const T&) { completer.complete(); },
        [completer](std::exception_ptr error) { completer.fail(error); });
}

QList<CourseResponse> readCourses(const JsonReader& reader)
{
    return reader.list(&CourseResponse::read);
}

// Sums up one course for a profile. The totals come from the course's answer, the chapter entries
// from the list passed in, which the caller has either converted from the answer or read from the
// database.
ProfileCourseAchievements achievements(const CourseResponse& course, const QList<Chapter>& chapters,
                                       const CoursesApiService& service)
{
    ProfileCourseAchievements result;
    result.title = course.title;
    // Each chapter counts for eight tension rods and one drum head. With 10 chapters, 30 earned
    // rods and 4 earned heads give "30/80" and "4/10".
    result.tensionRods = QStringLiteral("%1/%2").arg(course.earnedTensionRods).arg(course.chapterCount * 8);
    result.drumHeads = QStringLiteral("%1/%2").arg(course.earnedDrumHeads).arg(course.chapterCount);
    result.drumKeys = course.earnedDrumKeys;
    for (const Chapter& chapter : chapters)
    {
        // A drum head counts as earned at exactly 1; the picture address uses the base address in
        // force at this moment.
        result.chapters.append({chapter.songTitle, service.coverArt(chapter.courseId, chapter.id),
                                chapter.earnedDrumHead == 1, chapter.earnedBasicTensionRods,
                                chapter.earnedModerateTensionRods});
    }
    return result;
}

} // namespace

// Keeps references to both, so the client and the database service must outlive this object.
CoursesApiService::CoursesApiService(ApiClient& client, CoursesDatabaseService& database)
    : m_client(client), m_database(database)
{
}

std::exception_ptr CoursesApiService::handleError(std::exception_ptr error)
{
    return ApiError::map(error);
}

QString CoursesApiService::coverArt(std::int64_t courseId, std::int64_t chapterId) const
{
    return BackendAddress::coverArt(m_client.baseUrl(), courseId, chapterId);
}

// Runs both stages in one go, for callers that do not need to hold the write back.
QFuture<void> CoursesApiService::getCourses(CourseState* courses)
{
    return storeWhenRead(&m_owner, fetchCourses(courses));
}

// Completes as soon as the answer is read, with the write still to be run by whoever receives the
// step. A failed call or a malformed answer fails this future, so no step exists and the stored
// courses are left alone.
StagedRead CoursesApiService::fetchCourses(CourseState* courses)
{
    Completer<StoreStep> completer;
    // The model may go away while the call or the write is under way, so it is held through a
    // reference that can be tested before use.
    StateRef<CourseState> model(courses);
    handle<QList<CourseResponse>>(
        &m_owner, m_client.authenticated().get(QStringLiteral("/courses")), completer, &readCourses,
        [this, completer, model](QList<CourseResponse> responses)
        {
            // The step can be kept and run long after this callback, even after the service is
            // destroyed. It therefore carries a QPointer to m_owner, which turns null at that
            // point, and tests it before using this.
            completer.complete(StoreStep(
                [this, alive = QPointer<QObject>(&m_owner), model, responses]()
                {
                    if (!alive)
                    {
                        // Fails at once, so whoever runs the step is not left waiting for a write
                        // that cannot start.
                        return failedFuture<void>(std::make_exception_ptr(UnfinishedOperation()));
                    }
                    // An empty answer counts as success but writes nothing and leaves the model as
                    // it is, so courses loaded before stay in place.
                    if (responses.isEmpty())
                    {
                        return QtFuture::makeReadyFuture();
                    }
                    Completer<void> stored;
                    whenFinished(
                        &m_owner, m_database.insertCourses(responses),
                        [stored, model](QList<Course> courses)
                        {
                            // The model receives the courses by rising level. The sort is stable:
                            // levels 2, 1, 1 become 1, 1, 2, with the two courses of level 1 in
                            // the order the database returned them.
                            std::stable_sort(courses.begin(), courses.end(),
                                             [](const Course& a, const Course& b)
                                             { return a.level < b.level; });
                            // Without a model the courses are stored all the same, and the future
                            // still completes.
                            if (model)
                            {
                                model->updateCourses(std::move(courses));
                            }
                            stored.complete();
                        },
                        [stored](std::exception_ptr error) { stored.fail(error); });
                    return stored.future();
                }));
        });
    return completer.future();
}

// Finishes only after the course is written, so a caller may read it from the database right away.
// No model is updated here.
QFuture<void> CoursesApiService::getCourse(std::int64_t courseId)
{
    Completer<void> completer;
    handle<CourseResponse>(&m_owner,
                           m_client.authenticated().get(QStringLiteral("/courses/%1").arg(courseId)),
                           completer, &CourseResponse::read,
                           [this, completer](CourseResponse course)
                           { forwardDone(m_database.insertCourse(course), completer); });
    return completer.future();
}

// The chapter is stored under the course id of the request, not under one taken from the answer.
QFuture<void> CoursesApiService::getChapter(std::int64_t courseId, std::int64_t chapterId)
{
    Completer<void> completer;
    handle<ChapterResponse>(
        &m_owner,
        m_client.authenticated().get(QStringLiteral("/courses/%1/chapters/%2").arg(courseId).arg(chapterId)),
        completer, &ChapterResponse::read,
        [this, completer, courseId](ChapterResponse chapter)
        { forwardDone(m_database.insertChapter(courseId, chapter), completer); });
    return completer.future();
}

QFuture<void> CoursesApiService::getTooltips(CourseState* courses)
{
    return storeWhenRead(&m_owner, fetchTooltips(courses));
}

// Works in the same two stages as fetchCourses, with two differences: an empty answer is still
// handed to the database, and the rows reach the model in the order the database returns them.
StagedRead CoursesApiService::fetchTooltips(CourseState* courses)
{
    Completer<StoreStep> completer;
    StateRef<CourseState> model(courses);
    handle<QList<TooltipResponse>>(
        &m_owner, m_client.authenticated().get(QStringLiteral("/tooltips")), completer,
        [](const JsonReader& reader) { return reader.list(&TooltipResponse::read); },
        [this, completer, model](QList<TooltipResponse> tooltips)
        {
            completer.complete(StoreStep(
                [this, alive = QPointer<QObject>(&m_owner), model, tooltips]()
                {
                    // The same guard as for the courses: this must not be used once m_owner is
                    // gone.
                    if (!alive)
                    {
                        return failedFuture<void>(std::make_exception_ptr(UnfinishedOperation()));
                    }
                    Completer<void> stored;
                    whenFinished(
                        &m_owner, m_database.insertTooltips(tooltips),
                        [stored, model](QList<Tooltip> rows)
                        {
                            if (model)
                            {
                                model->updateTooltips(std::move(rows));
                            }
                            stored.complete();
                        },
                        [stored](std::exception_ptr error) { stored.fail(error); });
                    return stored.future();
                }));
        });
    return completer.future();
}

// The one call here that goes through the plain client instead of the authenticated one. The tags
// are given straight to the caller and are not stored.
QFuture<QList<SkillTagResponse>> CoursesApiService::getAllSkillTags()
{
    Completer<QList<SkillTagResponse>> completer;
    handle<QList<SkillTagResponse>>(
        &m_owner, m_client.plain().get(QStringLiteral("/skill-tags")), completer,
        [](const JsonReader& reader)
        {
            return reader.list(
                [](const JsonReader& tag)
                {
                    SkillTagResponse result;
                    result.id = tag.requireInt("id");
                    const QString type = tag.requireText("type");
                    // The match is case-sensitive, so "groove" is not accepted. Any other text is
                    // reported against the "type" field; a new type needs a branch here.
                    if (type == QLatin1String("Groove"))
                    {
                        result.type = SkillTagType::groove;
                    }
                    else if (type == QLatin1String("Fill"))
                    {
                        result.type = SkillTagType::fill;
                    }
                    else
                    {
                        tag.at("type").fail();
                    }
                    result.name = tag.requireText("name");
                    return result;
                });
        },
        [completer](QList<SkillTagResponse> tags) { completer.complete(std::move(tags)); });
    return completer.future();
}

// Without a user id this is the signed-in user's own profile, which is stored on the way; with
// one, the answer is only converted in memory. Either way the result has one entry per course, by
// rising level.
QFuture<QList<ProfileCourseAchievements>>
CoursesApiService::getAllCourseChapters(const std::optional<QString>& userId)
{
    Completer<QList<ProfileCourseAchievements>> completer;
    // The id is encoded so that it stays one path segment.
    const QString path =
        userId ? QStringLiteral("/courses/all/") + QString::fromLatin1(QUrl::toPercentEncoding(*userId))
               : QStringLiteral("/courses/all");
    const bool own = !userId;
    handle<QList<CourseResponse>>(
        &m_owner, m_client.authenticated().get(path), completer, &readCourses,
        [this, completer, own](QList<CourseResponse> responses)
        {
            // Sorted before the two cases part, so both share the order. In the own case the index
            // of a sorted course is also its place in the result.
            std::stable_sort(responses.begin(), responses.end(),
                             [](const CourseResponse& a, const CourseResponse& b)
                             { return a.level < b.level; });
            if (!own)
            {
                // Another user's progress is built from the answer alone; writing it to the
                // database would mix it with the user's own.
                QList<ProfileCourseAchievements> result;
                for (const CourseResponse& course : std::as_const(responses))
                {
                    QList<Chapter> chapters;
                    // A course sent without chapters still gets an entry, with its totals and an
                    // empty chapter list.
                    for (const ChapterResponse& chapter : course.chapters.value_or(QList<ChapterResponse>()))
                    {
                        chapters.append(CoursesDatabaseService::transformChapter(course.id, chapter));
                    }
                    result.append(achievements(course, chapters, *this));
                }
                completer.complete(std::move(result));
                return;
            }
            // The own profile: each course is stored, then its stored
            // chapters are read; the first failure ends the call.
            if (responses.isEmpty())
            {
                // Needed because completion hangs on the last chapter read: with no courses none
                // would run, and the future would stay open.
                completer.complete(QList<ProfileCourseAchievements>());
                return;
            }
            // One slot per course is made beforehand, so each read can fill its own slot whatever
            // order the reads finish in. The state is shared because the callbacks outlive this
            // function.
            auto result = std::make_shared<QList<ProfileCourseAchievements>>(responses.size());
            auto remaining = std::make_shared<qsizetype>(responses.size());
            auto failed = std::make_shared<bool>(false);
            // Several courses can fail, but a completer is to be finished once, so later errors
            // are dropped. Writes already started for other courses are not cancelled.
            auto fail = [completer, failed](std::exception_ptr error)
            {
                if (!*failed)
                {
                    *failed = true;
                    completer.fail(error);
                }
            };
            // All writes are started without waiting for one another.
            for (qsizetype i = 0; i < responses.size(); ++i)
            {
                const CourseResponse course = responses.at(i);
                whenFinished(
                    &m_owner, m_database.insertCourse(course),
                    [this, completer, result, remaining, failed, fail, course, i](const Course&)
                    {
                        // The read must wait for the write of the same course, or it could return
                        // the chapters as they were before this answer.
                        whenFinished(
                            &m_owner, m_database.getChapters(course.id),
                            [this, completer, result, remaining, failed, course,
                             i](const QList<Chapter>& chapters)
                            {
                                (*result)[i] = achievements(course, chapters, *this);
                                // With three courses the counter goes 3, 2, 1, 0, and the read
                                // that brings it to 0 completes the call. A course that fails does
                                // not lower it.
                                if (--*remaining == 0 && !*failed)
                                {
                                    completer.complete(*result);
                                }
                            },
                            fail);
                    },
                    fail);
            }
        });
    return completer.future();
}

} // namespace kadenzo
