/*
 * Runs the account calls as chains of futures: a post on the plain or the authenticated client,
 * then follow-up work on the credential store, the local database or the state models, all ending
 * in one completer whose future the caller holds. Sign-in and a confirmed e-mail share a tail: the
 * raw answer is stored as the tokens, and only then does the reload of the local data start. When
 * either post fails, the caller gets the server's error, after a local reset if a sign-in was
 * still stored. Callbacks that use the service are bound to m_owner, while those that hold only a
 * completer need no owner.
 */
#include "services/api/security_api_service.h"

#include "models/responses/tokens.h"
#include "services/analytics/account_analytics.h"
#include "services/analytics/activity_tracking_handler.h"
#include "services/analytics/analytics_controller.h"
#include "services/api/api_answer.h"
#include "services/api/api_client.h"
#include "services/api/user_api_service.h"
#include "services/async_helpers.h"
#include "services/database/database_handler.h"
#include "services/database/user_database_service.h"
#include "services/storage/credential_store.h"

#include <stdexcept>

namespace kadenzo
{
namespace
{
// Used by postForVid through readAnswer, and by deleteAccount directly, which wraps it in a try so
// that a throwing read ends as a failed future.
QString readVid(const JsonReader& reader)
{
    return reader.requireText("vid");
}

// Posts and completes with the answer; a failure is mapped to ErrorResponse.
QFuture<ApiResponse> mappedPost(HttpClient& client, const QString& path,
                                std::optional<nlohmann::ordered_json> body = std::nullopt)
{
    // Both callbacks hold a copy of the completer, so it outlives this function. They touch
    // nothing of a service, which is why the wait can be unowned.
    Completer<ApiResponse> completer;
    whenFinished(
        unowned, client.post(path, std::move(body)),
        [completer](ApiResponse response) { completer.complete(std::move(response)); },
        [completer](std::exception_ptr error) { completer.fail(ApiError::map(error)); });
    return completer.future();
}
} // namespace

SecurityApiService::SecurityApiService(Dependencies dependencies) : m_deps(std::move(dependencies)) {}

// The same mapping that mappedPost applies to its failures.
std::exception_ptr SecurityApiService::handleError(std::exception_ptr error)
{
    return ApiError::map(error);
}

QString SecurityApiService::stepOnePath(VerifyAccountType type)
{
    // There is no default case, so a compiler that warns about unhandled enumerators can point at
    // a newly added one. A value outside the enumerators falls through to a null path.
    switch (type)
    {
    case VerifyAccountType::verifyEmail:
        return QStringLiteral("/security/verify-email-step1");
    case VerifyAccountType::forgotPassword:
        return QStringLiteral("/security/reset-password-step1");
    case VerifyAccountType::deleteAccount:
        return QStringLiteral("/security/delete-account-step1");
    case VerifyAccountType::changeEmail:
        return QStringLiteral("/security/change-email-step1");
    case VerifyAccountType::changePassword:
        return QStringLiteral("/security/change-password-step1");
    }
    return {};
}

QString SecurityApiService::stepTwoPath(VerifyAccountType type)
{
    switch (type)
    {
    case VerifyAccountType::verifyEmail:
        return QStringLiteral("/security/verify-email-step2");
    case VerifyAccountType::forgotPassword:
        // A reset has one step more than the other flows: forgotPassword posts the new password to
        // step 2, so its code is confirmed at step 3.
        return QStringLiteral("/security/reset-password-step3");
    case VerifyAccountType::deleteAccount:
        return QStringLiteral("/security/delete-account-step2");
    case VerifyAccountType::changeEmail:
        return QStringLiteral("/security/change-email-step2");
    case VerifyAccountType::changePassword:
        return QStringLiteral("/security/change-password-step2");
    }
    return {};
}

QFuture<void> SecurityApiService::storeTokens(const QByteArray& answer)
{
    // The whole answer is kept, but only when it holds readable tokens.
    const QString text = QString::fromUtf8(answer);
    if (!Tokens::fromJsonText(text))
    {
        // Returns before the write, so an answer without readable tokens leaves an earlier stored
        // entry as it was.
        return failedFuture<void>(std::make_exception_ptr(ReadingFailure(QString())));
    }
    Completer<void> completer;
    m_deps.credentials.write(CredentialStore::kTokenEntry, text,
                             [completer](bool ok)
                             {
                                 if (ok)
                                 {
                                     completer.complete();
                                 }
                                 else
                                 {
                                     // The store reports by flag, which becomes a failed future
                                     // here. loginUser and verifyCode start the reload only from
                                     // the success branch, so a failed write ends their chain.
                                     completer.fail(std::make_exception_ptr(
                                         std::runtime_error("the sign-in could not be stored")));
                                 }
                             });
    return completer.future();
}

// Hands over four of the six models; the notes and the courses are not passed on.
QFuture<void> SecurityApiService::resetUserState(const AccountModels& models)
{
    return m_deps.users.clearUserState(models.user, models.drumKit, models.position, models.follow);
}

QFuture<void> SecurityApiService::failAfterResetIfSignedIn(const AccountModels& models,
                                                           std::exception_ptr error)
{
    Completer<void> completer;
    // The one exit of every branch below, so the caller gets the error of the failed call whatever
    // the store or the reset does.
    auto fail = [completer, error]() { completer.fail(error); };
    m_deps.credentials.read(CredentialStore::kTokenEntry,
                            CredentialStore::guarded(&m_owner,
                                                     [this, models, fail](std::optional<QString> stored)
                                                     {
                                                         // A missing entry and an empty one both count as
                                                         // signed out: a guest who mistypes a password keeps
                                                         // the local state as it is.
                                                         if (!stored || stored->isEmpty())
                                                         {
                                                             fail();
                                                             return;
                                                         }
                                                         // A failure of the reset itself is dropped on
                                                         // purpose of `fail`: the caller is told why the
                                                         // sign-in failed, not that the clearing did.
                                                         whenFinished(&m_owner, resetUserState(models), fail,
                                                                      [fail](std::exception_ptr) { fail(); });
                                                     }));
    return completer.future();
}

// The common body of the step 1 calls that need nothing but the "vid"; `authenticated` picks the
// client. deleteAccount stays apart because it has to reset the local state between the post and
// the reading of the "vid".
QFuture<QString> SecurityApiService::postForVid(bool authenticated, const QString& path,
                                                std::optional<nlohmann::ordered_json> body)
{
    HttpClient& client = authenticated ? m_deps.client.authenticated() : m_deps.client.plain();
    return readAnswer<QString>(client.post(path, std::move(body)), &readVid);
}

QFuture<std::optional<QString>> SecurityApiService::registerUser(const AccountModels& models,
                                                                 const RegisterRequest& request)
{
    // `request` is a reference that may be gone when the callbacks run, so the body, the e-mail
    // and the name are taken from it now.
    const nlohmann::ordered_json body = request.toJson();
    const QString email = request.email.trimmed();
    const QString name = request.name.trimmed();
    Completer<std::optional<QString>> completer;
    auto fail = [completer](std::exception_ptr error) { completer.fail(error); };
    whenFinished(
        &m_owner, mappedPost(m_deps.client.plain(), QStringLiteral("/security/register"), body),
        [this, models, email, name, completer, fail](const ApiResponse& response)
        {
            // The users row comes before the code flow, and its insertion also tells whether the
            // account is verified. If the insertion fails, the call fails and no code is
            // requested.
            whenFinished(
                &m_owner, m_deps.users.insertUser(response.body, name, email),
                [this, models, email, completer, fail](bool verified)
                {
                    // Not waited for.
                    m_deps.users.updateUserModel(models.user, models.drumKit, models.notes);
                    if (verified)
                    {
                        // An empty optional, not an empty string, tells the caller that there is
                        // no code to enter.
                        completer.complete(std::optional<QString>());
                        return;
                    }
                    // The flow's "vid" becomes the result of the whole registration. verifyEmail
                    // selects the plain client in verifyEmailAccount, which suits a user who has
                    // no tokens yet.
                    whenFinished(
                        &m_owner,
                        verifyEmailAccount(VerifyAccountRequest{email}, VerifyAccountType::verifyEmail),
                        [completer](const QString& vid) { completer.complete(std::optional<QString>(vid)); },
                        fail);
                },
                fail);
        },
        fail);
    return completer.future();
}

QFuture<void> SecurityApiService::loginUser(const AccountModels& models, const LoginRequest& request)
{
    Completer<void> completer;
    auto fail = [completer](std::exception_ptr error) { completer.fail(error); };
    whenFinished(
        &m_owner, mappedPost(m_deps.client.plain(), QStringLiteral("/security/signin"), request.toJson()),
        [this, models, completer, fail](const ApiResponse& response)
        {
            // The order matters: the reload begins with the token headers, so the tokens must be
            // stored first. A failure to store goes straight to `fail`, without the reset that a
            // failed post gets below.
            whenFinished(
                &m_owner, storeTokens(response.rawBody),
                [this, models, completer]() { forward(fetchUserData(models, true), completer); }, fail);
        },
        [this, models, completer](std::exception_ptr error)
        { forward(failAfterResetIfSignedIn(models, error), completer); });
    return completer.future();
}

QFuture<void> SecurityApiService::logoutUser(const AccountModels& models)
{
    Completer<void> completer;
    auto fail = [completer](std::exception_ptr error) { completer.fail(error); };
    // The local reset hangs on the success of the post. When the post fails, this method resets
    // nothing and passes the mapped error on.
    whenFinished(
        &m_owner, mappedPost(m_deps.client.authenticated(), QStringLiteral("/security/signout")),
        [this, models, completer](const ApiResponse&) { forward(resetUserState(models), completer); }, fail);
    return completer.future();
}

QFuture<QString> SecurityApiService::verifyEmailAccount(const VerifyAccountRequest& request,
                                                        VerifyAccountType type)
{
    // The two flows open to a user without tokens go plain. For example, forgotPassword gives
    // false here, while changeEmail, changePassword and deleteAccount give true.
    const bool authenticated =
        type != VerifyAccountType::verifyEmail && type != VerifyAccountType::forgotPassword;
    return postForVid(authenticated, stepOnePath(type), request.toJson());
}

QFuture<QString> SecurityApiService::verifyChangeEmail(const ChangeEmailRequest& request)
{
    return postForVid(true, stepOnePath(VerifyAccountType::changeEmail), request.toJson());
}

QFuture<QString> SecurityApiService::verifyChangePassword(const ChangePasswordRequest& request)
{
    return postForVid(true, stepOnePath(VerifyAccountType::changePassword), request.toJson());
}

QFuture<QString> SecurityApiService::deleteAccount(const AccountModels& models)
{
    // The result is held back until the local reset is done, so a caller that receives the "vid"
    // finds the user signed out already. A failed reset fails the call even though the server has
    // accepted step 1.
    Completer<QString> completer;
    auto fail = [completer](std::exception_ptr error) { completer.fail(error); };
    whenFinished(
        &m_owner, mappedPost(m_deps.client.authenticated(), stepOnePath(VerifyAccountType::deleteAccount)),
        [this, models, completer, fail](const ApiResponse& response)
        {
            // Signed out locally at once; step 2 goes on the plain client.
            whenFinished(
                &m_owner, resetUserState(models),
                [completer, body = response.body]()
                {
                    // `body` is a copy because `response` is only a reference to the outer
                    // callback's argument. A "vid" that can't be read fails the future, but the
                    // local reset has already run and stays in effect.
                    try
                    {
                        completer.complete(readVid(JsonReader(body)));
                    }
                    catch (...)
                    {
                        completer.fail(std::current_exception());
                    }
                },
                fail);
        },
        fail);
    return completer.future();
}

QFuture<void> SecurityApiService::resendCode(const ResendCodeRequest& request)
{
    // Only success or failure reaches the caller. Like forgotPassword, this goes on the plain
    // client, since the user may have no tokens.
    return ignoreAnswer(
        m_deps.client.plain().post(QStringLiteral("/security/resend-verification"), request.toJson()));
}

QFuture<void> SecurityApiService::forgotPassword(const ForgotPasswordRequest& request)
{
    return ignoreAnswer(
        m_deps.client.plain().post(QStringLiteral("/security/reset-password-step2"), request.toJson()));
}

QFuture<void> SecurityApiService::verifyCode(const AccountModels& models, const StepTwoRequest& request,
                                             VerifyAccountType type)
{
    // Each alternative of the variant builds its own JSON. It is done before the post because
    // `request` is a reference and the callbacks run later.
    const nlohmann::ordered_json body =
        std::visit([](const auto& stepTwo) { return stepTwo.toJson(); }, request);
    Completer<void> completer;
    auto fail = [completer](std::exception_ptr error) { completer.fail(error); };
    // The plain client serves all types here, deleteAccount included: its step 1 has already
    // signed the user out locally.
    whenFinished(
        &m_owner, mappedPost(m_deps.client.plain(), stepTwoPath(type), body),
        [this, models, type, completer, fail](const ApiResponse& response)
        {
            // Only a confirmed e-mail brings tokens to store. For the other types the server's
            // acceptance is the whole result.
            if (type != VerifyAccountType::verifyEmail)
            {
                completer.complete();
                return;
            }
            // The same order as in loginUser, but with logSignIn false, so a confirmed e-mail is
            // not reported as a sign-in.
            whenFinished(
                &m_owner, storeTokens(response.rawBody),
                [this, models, completer]() { forward(fetchUserData(models, false), completer); }, fail);
        },
        [this, models, completer](std::exception_ptr error)
        { forward(failAfterResetIfSignedIn(models, error), completer); });
    return completer.future();
}

QFuture<void> SecurityApiService::fetchUserData(const AccountModels& models, bool logSignIn)
{
    // The order of the steps is part of the contract: headers before the authenticated reads,
    // tables before the kit that is loaded from them, and the report and free play at the end.
    std::vector<AsyncStep> steps;
    steps.push_back([this] { return m_deps.client.getTokenHeaders(); });
    // The table reset goes in as a callback rather than as a step of its own, so that fetchAllData
    // can place it between its reads and its storing.
    steps.push_back(
        [this, models]
        {
            return m_deps.userApi.fetchAllData(UserModels{models.user, models.drumKit, models.notes},
                                               models.courses,
                                               [this] { return m_deps.database.deleteTablesAndSeed(); });
        });
    // The selected kit's samples, then its layout to the positions and the engine.
    steps.push_back([this, models] { return m_deps.users.loadSelectedKit(models.position); });
    // Nothing here has to be waited for, so the step returns a ready future just to fit the list.
    // As the last step it reports a sign-in only after the data and the kit are in place.
    steps.push_back(
        [this, models, logSignIn]
        {
            if (logSignIn && m_deps.analytics)
            {
                AccountAnalytics::loggedIn(*m_deps.analytics);
            }
            // Both the notes model and its tracking handler may be missing; free play tracking is
            // then skipped and the step still succeeds.
            if (models.notes && models.notes->trackingHandler())
            {
                models.notes->trackingHandler()->startFreePlayTracking();
            }
            return QtFuture::makeReadyFuture();
        });
    return runInOrder(&m_owner, std::move(steps));
}

QFuture<void> SecurityApiService::fetchAllDataSignedOut(CourseState* courses)
{
    const StateRef<CourseState> courseModel(courses);
    std::vector<StagedRead> reads;
    for (const auto& call : {m_deps.getCourses, m_deps.getTooltips})
    {
        // A call that isn't set gives a read that is ready at once and a store that does nothing.
        // With getTooltips unset there are still two entries, and the second has no effect.
        reads.push_back(
            call ? call(courseModel)
                 : QtFuture::makeReadyFuture(StoreStep([] { return QtFuture::makeReadyFuture(); })));
    }
    Completer<void> completer;
    whenFinished(
        &m_owner, allRead(&m_owner, std::move(reads)),
        [this, completer](std::vector<StoreStep> stores)
        {
            // Reached only when the reads have succeeded. The tables are emptied first and the
            // stores follow, so two reads make three steps; any other order would delete what was
            // just stored.
            std::vector<AsyncStep> steps{[this] { return m_deps.database.deleteTablesAndSeed(); }};
            steps.insert(steps.end(), stores.begin(), stores.end());
            forward(runInOrder(&m_owner, std::move(steps)), completer);
        },
        [completer](std::exception_ptr error) { completer.fail(error); });
    return completer.future();
}

} // namespace kadenzo
