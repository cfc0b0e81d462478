#pragma once

#include "models/enums/verify_account_type.h"
#include "models/requests/security_requests.h"
#include "services/read_then_store.h"
#include "services/state/course_state.h"
#include "services/state/drum_kit_state.h"
#include "services/state/follow_state.h"
#include "services/state/notes_state.h"
#include "services/state/position_state.h"
#include "services/state/state_ref.h"
#include "services/state/user_state.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <variant>

namespace kadenzo
{

class AnalyticsController;
class ApiClient;
class CredentialStore;
class DatabaseHandler;
class UserApiService;
class UserDatabaseService;

// The state the account calls refresh or reset (the state models of the UI
// tree); any of them may be missing (a step that needs it is then skipped).
struct AccountModels
{
    StateRef<UserState> user;
    StateRef<DrumKitState> drumKit;
    StateRef<NotesState> notes;
    StateRef<CourseState> courses;
    StateRef<PositionState> position;
    StateRef<FollowState> follow;
};

// The account itself: registration, sign-in and sign-out, the two-step code
// flows, and the reload of the local data after a sign-in. The calls that
// run before the user has tokens go on the plain client, those of a
// signed-in user on the authenticated one. The tokens of a sign-in go to
// the credential store and nowhere else. Server failures come as
// ErrorResponse; other failures pass through. UI thread only.
class SecurityApiService
{
public:
    struct Dependencies
    {
        ApiClient& client;
        CredentialStore& credentials;
        DatabaseHandler& database;
        UserDatabaseService& users;
        UserApiService& userApi;
        // The reads of the course catalogue and of the glossary tooltips,
        // their storing held back.
        std::function<StagedRead(CourseState*)> getCourses;
        std::function<StagedRead(CourseState*)> getTooltips;
        AnalyticsController* analytics = nullptr; // the sign-ins' usage events (none when null)
    };

    using StepTwoRequest = std::variant<VerifyCodeRequest, DeleteAccountRequest>;

    explicit SecurityApiService(Dependencies dependencies);

    // Creates the account and stores its users row. Completes with the "vid"
    // of the e-mail code flow it starts, or none when the server reports the
    // account verified already.
    QFuture<std::optional<QString>> registerUser(const AccountModels& models, const RegisterRequest& request);
    // Signs in, stores the server's answer as the tokens and reloads the
    // local data (fetchUserData, reporting the sign-in).
    QFuture<void> loginUser(const AccountModels& models, const LoginRequest& request);
    // Signs out at the server, then resets the local state to a guest's.
    QFuture<void> logoutUser(const AccountModels& models);

    // Step 1 of a code flow; each completes with the flow's "vid".
    QFuture<QString> verifyEmailAccount(const VerifyAccountRequest& request, VerifyAccountType type);
    QFuture<QString> verifyChangeEmail(const ChangeEmailRequest& request);
    QFuture<QString> verifyChangePassword(const ChangePasswordRequest& request);
    // Also signs out locally as soon as the server has accepted it.
    QFuture<QString> deleteAccount(const AccountModels& models);
    QFuture<void> resendCode(const ResendCodeRequest& request);
    // The new password of a reset (before its code is confirmed).
    QFuture<void> forgotPassword(const ForgotPasswordRequest& request);
    // Step 2: confirms the code. A confirmed e-mail signs the user in.
    QFuture<void> verifyCode(const AccountModels& models, const StepTwoRequest& request,
                             VerifyAccountType type);

    // Reloads everything local for the stored sign-in: the token headers,
    // the user with the courses and tooltips read, then fresh tables holding
    // them, the kit in the native engine, the "logged_in" report when asked
    // for, then free play. A failed read leaves tables and models as they were.
    QFuture<void> fetchUserData(const AccountModels& models, bool logSignIn);
    // Reads the courses and the tooltips, then fresh tables holding them; a
    // failed read leaves tables and models as they were.
    QFuture<void> fetchAllDataSignedOut(CourseState* courses);

    static std::exception_ptr handleError(std::exception_ptr error);
    static QString stepOnePath(VerifyAccountType type);
    static QString stepTwoPath(VerifyAccountType type);

private:
    QFuture<void> storeTokens(const QByteArray& answer);
    QFuture<void> resetUserState(const AccountModels& models);
    // After a failed sign-in or code step: the reset runs only while a
    // sign-in is stored, then the call fails with `error`.
    QFuture<void> failAfterResetIfSignedIn(const AccountModels& models, std::exception_ptr error);
    QFuture<QString> postForVid(bool authenticated, const QString& path,
                                std::optional<nlohmann::ordered_json> body);

    Dependencies m_deps;
    // Owns the service's pending chains; declared last, so they go first.
    QObject m_owner;
};

} // namespace kadenzo
