/*
 * Makes the signed-in user's calls and passes user answers to the user database together with the
 * state models. Calls that store their answer at once share storeUser, apart from the drum kit
 * update; fetchUser instead gives a step that stores later, so fetchAllData can hold back writing
 * until the course reads are in. Failed requests pass through handleError, which maps the error
 * and may queue the request, except for feedback and the survey. Counters of kit choices and
 * sign-outs are sampled before a wait and compared after it, to notice changes made meanwhile.
 */
#include "services/api/user_api_service.h"

#include "models/classes/iso_date_time.h"
#include "models/requests/json_or_null.h"
#include "models/responses/tokens.h"
#include "models/responses/user_response.h"
#include "services/api/api_client.h"
#include "services/api/api_error.h"
#include "services/api/api_log.h"
#include "services/async_helpers.h"
#include "services/database/sync_database_service.h"
#include "services/database/user_database_service.h"
#include "services/state/state_ref.h"
#include "services/storage/credential_store.h"

#include <QPointer>
#include <QTimer>

namespace kadenzo
{

namespace
{

// Fails `completer` with the mapped error once `handleError` is done.
template <typename T>
std::function<void(std::exception_ptr)> failThrough(UserApiService* service, Completer<T> completer,
                                                    std::optional<FailedRequestType> queueAs = std::nullopt)
{
    // handleError's future does not end in success on any path, so the error branch is the one
    // that settles `completer`. With `queueAs` set, that can wait for the token read and the queue
    // insert.
    return [service, completer, queueAs](std::exception_ptr error)
    {
        whenFinished(
            unowned, service->handleError(error, queueAs), [completer]() { completer.complete(); },
            [completer](std::exception_ptr mapped) { completer.fail(mapped); });
    };
}

} // namespace

nlohmann::ordered_json UpdateUserRequest::toJson() const
{
    // An unset field still gets its key: with only `city` set, the body holds the city and nine
    // nulls.
    nlohmann::ordered_json json;
    json["newName"] = orNull(newName);
    json["newUsername"] = orNull(newUsername);
    json["privateProfile"] = orNull(privateProfile);
    json["countryCode"] = orNull(countryCode);
    json["regionCode"] = orNull(regionCode);
    json["city"] = orNull(city);
    json["dateOfBirth"] = orNull(dateOfBirth);
    json["newFollowerNotification"] = orNull(newFollowerNotification);
    json["followRequestNotification"] = orNull(followRequestNotification);
    json["acceptedFollowRequestNotification"] = orNull(acceptedFollowRequestNotification);
    return json;
}

UserApiService::UserApiService(ApiClient& client, UserDatabaseService& users,
                               SyncDatabaseService& failedRequests)
    : m_client(client), m_users(users), m_failedRequests(failedRequests)
{
}

void UserApiService::setCourseCalls(CourseCall getCourses, CourseCall getTooltips)
{
    m_getCourses = std::move(getCourses);
    m_getTooltips = std::move(getTooltips);
}

// The returned future never completes with success; it carries the mapped error, at once or after
// the queueing. The unmapped exception is the one inspected, because it holds the request to
// queue.
QFuture<void> UserApiService::handleError(std::exception_ptr error, std::optional<FailedRequestType> queueAs)
{
    const std::exception_ptr mapped = ApiError::map(error);
    std::optional<ApiRequest> toQueue;
    try
    {
        std::rethrow_exception(error);
    }
    catch (const HttpFailure& failure)
    {
        // A response of any status means the server was reached, so a 500 is not queued; a lost
        // connection is, if the caller gave a type.
        if (queueAs && !failure.response())
        {
            toQueue = failure.request();
        }
    }
    catch (...)
    {
    }
    if (!toQueue)
    {
        return failedFuture<void>(mapped);
    }
    // A guest's call could only be refused later, or go out under whoever
    // signs in next: only a signed-in call is queued. The row is committed
    // before the caller learns of the failure.
    Completer<void> completer;
    const ApiRequest request = *toQueue;
    const FailedRequestType type = *queueAs;
    m_client.configuration().credentials->read(
        CredentialStore::kTokenEntry,
        CredentialStore::guarded(&m_owner,
                                 [this, completer, mapped, request, type](std::optional<QString> stored)
                                 {
                                     // A missing entry and one that does not parse as tokens both
                                     // count as signed out: the error goes back and nothing is
                                     // queued.
                                     if (!stored || !Tokens::fromJsonText(*stored))
                                     {
                                         completer.fail(mapped);
                                         return;
                                     }
                                     // A failed insert is only logged; the caller gets the same
                                     // mapped error either way.
                                     whenFinished(
                                         &m_owner, m_failedRequests.insertError(request, type),
                                         [completer, mapped]() { completer.fail(mapped); },
                                         [completer, mapped](std::exception_ptr)
                                         {
                                             qCWarning(apiLog)
                                                 << "a request could not be queued for a later replay";
                                             completer.fail(mapped);
                                         });
                                 }));
    return completer.future();
}

// Takes a call already under way. A failed request goes through the error mapping; a failure while
// storing the answer reaches the caller as it is.
QFuture<User> UserApiService::storeUser(QFuture<ApiResponse> call, UserModels models)
{
    Completer<User> completer;
    StateRef<UserState> user(models.user);
    StateRef<DrumKitState> drumKit(models.drumKit);
    StateRef<NotesState> notes(models.notes);
    // Sampled now and compared on arrival: 3 here and 4 then means a kit was chosen while the call
    // was out, and handleUserResponse is told so with `true`.
    const std::uint64_t kitChoices = m_users.kitChoices();
    whenFinished(
        &m_owner, call,
        [this, completer, user, drumKit, notes, kitChoices](ApiResponse response)
        {
            forward(m_users.handleUserResponse(user, drumKit, notes, response.body,
                                               m_users.kitChoices() != kitChoices),
                    completer);
        },
        failThrough(this, completer));
    return completer.future();
}

QFuture<User> UserApiService::getUser(UserModels models)
{
    Completer<User> completer;
    // The request is sent after the pause, and storeUser samples the kit counter only then. The
    // timer's context is m_owner, so a service destroyed during the pause sends nothing.
    QTimer::singleShot(m_userReadDelayMs, &m_owner,
                       [this, completer, models]()
                       {
                           ApiRequest request;
                           request.method = "GET";
                           request.path = QStringLiteral("/users/self");
                           forward(storeUser(m_client.authenticated().request(request), models), completer);
                       });
    return completer.future();
}

QFuture<User> UserApiService::updateUser(UserModels models, const UpdateUserRequest& request)
{
    return storeUser(m_client.authenticated().put(QStringLiteral("/users/self"), request.toJson()), models);
}

// Does not go through storeUser: a request without a response must be queued, and the status
// decides whether the body is read at all.
QFuture<void> UserApiService::updateUserDrumKit(UserModels models, DrumKitUserUpdateRequest request)
{
    Completer<void> completer;
    StateRef<UserState> user(models.user);
    StateRef<DrumKitState> drumKit(models.drumKit);
    StateRef<NotesState> notes(models.notes);
    const std::uint64_t kitChoices = m_users.kitChoices();
    whenFinished(
        &m_owner,
        m_client.authenticated().put(QStringLiteral("/users/self/drumkit"),
                                     nlohmann::ordered_json{{"id", request.id}}),
        [this, completer, user, drumKit, notes, kitChoices](ApiResponse response)
        {
            // A status other than 200 that gets here, such as 204, ends the call well without
            // touching the stored user.
            if (response.status != 200)
            {
                completer.complete();
                return;
            }
            whenFinished(
                &m_owner,
                m_users.handleUserResponse(user, drumKit, notes, response.body,
                                           m_users.kitChoices() != kitChoices),
                [completer](User) { completer.complete(); },
                [completer](std::exception_ptr error) { completer.fail(error); });
        },
        failThrough(this, completer, FailedRequestType::updateUserDrumKit));
    return completer.future();
}

QFuture<void> UserApiService::uploadPhoto(UserModels models, const QByteArray& jpeg)
{
    ApiRequest request;
    request.method = "POST";
    request.path = QStringLiteral("/users/self/profile");
    request.file = MultipartFile{"picture", "image/jpeg", jpeg};
    Completer<void> completer;
    // The answer is stored as a user before the upload counts as done. storeUser has already
    // mapped a failed request, so the error is passed on as it is, not mapped twice.
    whenFinished(
        &m_owner, storeUser(m_client.authenticated().request(request), models),
        [completer](User) { completer.complete(); },
        [completer](std::exception_ptr error) { completer.fail(error); });
    return completer.future();
}

QFuture<void> UserApiService::removePhoto(UserModels models)
{
    Completer<void> completer;
    whenFinished(
        &m_owner,
        storeUser(m_client.authenticated().deleteRequest(QStringLiteral("/users/self/profile")), models),
        [completer](User) { completer.complete(); },
        [completer](std::exception_ptr error) { completer.fail(error); });
    return completer.future();
}

QFuture<void> UserApiService::sendFeedback(const nlohmann::ordered_json& feedback)
{
    Completer<void> completer;
    whenFinished(
        &m_owner, m_client.authenticated().post(QStringLiteral("/users/self/send-feedback"), feedback),
        [completer](ApiResponse) { completer.complete(); },
        [completer](std::exception_ptr error) { completer.fail(error); });
    return completer.future();
}

QFuture<bool> UserApiService::sendSurvey(const nlohmann::ordered_json& survey)
{
    Completer<bool> completer;
    whenFinished(
        &m_owner, m_client.authenticated().post(QStringLiteral("/users/self/finish-survey"), survey),
        [completer](ApiResponse response)
        {
            // The body itself is the result: JSON `false` completes with false, while null, a
            // number or the text "true" fails with invalid_argument.
            if (!response.body.is_boolean())
            {
                completer.fail(
                    std::make_exception_ptr(std::invalid_argument("survey answer: not a boolean")));
                return;
            }
            completer.complete(response.body.get<bool>());
        },
        [completer](std::exception_ptr error) { completer.fail(error); });
    return completer.future();
}

// The future completes with a step that has written nothing yet; whoever holds it decides when, or
// whether, to run it.
StagedRead UserApiService::fetchUser(UserModels models)
{
    Completer<StoreStep> completer;
    StateRef<UserState> user(models.user);
    StateRef<DrumKitState> drumKit(models.drumKit);
    StateRef<NotesState> notes(models.notes);
    // Both counters are taken before the pause, so a sign-out or kit choice during the pause, the
    // request or the time the step is held back is noticed.
    const std::uint64_t signOuts = m_users.signOuts();
    const std::uint64_t kitChoices = m_users.kitChoices();
    QTimer::singleShot(
        m_userReadDelayMs, &m_owner,
        [this, completer, user, drumKit, notes, signOuts, kitChoices]()
        {
            ApiRequest request;
            request.method = "GET";
            request.path = QStringLiteral("/users/self");
            whenFinished(
                &m_owner, m_client.authenticated().request(request),
                [this, completer, user, drumKit, notes, signOuts, kitChoices](ApiResponse response)
                {
                    // An answer that cannot be stored fails the read, before anything is replaced.
                    try
                    {
                        // The result is dropped: the conversion runs for what it may throw, and
                        // handleUserResponse gets the raw body later.
                        KadenzoTransformer::transformUser(UserResponse::fromJson(response.body));
                    }
                    catch (...)
                    {
                        completer.fail(std::current_exception());
                        return;
                    }
                    completer.complete(StoreStep(
                        [this, alive = QPointer<QObject>(&m_owner), user, drumKit, notes, signOuts,
                         kitChoices, body = std::move(response.body)]()
                        {
                            // The step can outlive the service, so `alive` is checked before
                            // `this` is used.
                            if (!alive)
                            {
                                return failedFuture<void>(std::make_exception_ptr(UnfinishedOperation()));
                            }
                            if (m_users.signOuts() != signOuts)
                            {
                                // The account was signed out since it was asked for: storing it
                                // would sign it in again.
                                return failedFuture<void>(std::make_exception_ptr(std::runtime_error(
                                    "the account was signed out before its answer was stored")));
                            }
                            Completer<void> stored;
                            whenFinished(
                                &m_owner,
                                m_users.handleUserResponse(user, drumKit, notes, body,
                                                           m_users.kitChoices() != kitChoices),
                                [stored](User) { stored.complete(); },
                                [stored](std::exception_ptr error) { stored.fail(error); });
                            return stored.future();
                        }));
                },
                failThrough(this, completer));
        });
    return completer.future();
}

QFuture<void> UserApiService::fetchAllData(UserModels models, CourseState* courses, StoreStep beforeStore)
{
    Completer<void> completer;
    auto fail = [completer](std::exception_ptr error) { completer.fail(error); };
    // The course reads start only once the user's has succeeded. Inside, `storeUser` is the
    // held-back step and hides the member function of that name.
    whenFinished(
        &m_owner, fetchUser(models),
        [this, completer, fail, courses = StateRef<CourseState>(courses), beforeStore](StoreStep storeUser)
        {
            // With nothing to empty first, the user's answer replaces nothing it
            // could lose: it is stored at once (the unread flag it carries with
            // it), whatever the course reads do.
            if (!beforeStore)
            {
                // Storing starts here, once; the step is replaced by one that hands back the same
                // future, so running it later does not write twice. If a course read then fails,
                // this call fails but the storing is not undone.
                const QFuture<void> stored = storeUser();
                storeUser = [stored] { return stored; };
            }
            std::vector<StagedRead> reads;
            for (const CourseCall& call : {m_getCourses, m_getTooltips})
            {
                // A call that was not set counts as a read that succeeded with nothing to store.
                reads.push_back(
                    call ? call(courses)
                         : QtFuture::makeReadyFuture(StoreStep([] { return QtFuture::makeReadyFuture(); })));
            }
            whenFinished(
                &m_owner, allRead(&m_owner, std::move(reads)),
                [this, completer, beforeStore, storeUser](std::vector<StoreStep> storeCourses)
                {
                    // Reached only when both course reads succeeded, so a failed one leaves
                    // `beforeStore` unrun. It must precede the user step, or it could empty what
                    // that step wrote. The user step fails if the sign-out count changed since the
                    // read began, so `beforeStore` must not raise it.
                    std::vector<AsyncStep> steps;
                    if (beforeStore)
                    {
                        steps.push_back(beforeStore);
                    }
                    steps.push_back(storeUser);
                    steps.insert(steps.end(), storeCourses.begin(), storeCourses.end());
                    forward(runInOrder(&m_owner, std::move(steps)), completer);
                },
                fail);
        },
        fail);
    return completer.future();
}

} // namespace kadenzo
