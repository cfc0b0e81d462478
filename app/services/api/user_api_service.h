#pragma once

#include "models/database/user.h"
#include "models/enums/failed_request_type.h"
#include "services/api/api_request.h"
#include "services/read_then_store.h"
#include "services/state/course_state.h"
#include "services/state/drum_kit_state.h"
#include "services/state/notes_state.h"
#include "services/state/user_state.h"

#include <QByteArray>
#include <QDateTime>
#include <QFuture>
#include <QObject>
#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>

namespace kadenzo
{

class ApiClient;
class SyncDatabaseService;
class UserDatabaseService;

// The state a user answer refreshes (the state models); each may be null.
struct UserModels
{
    UserState* user = nullptr;
    DrumKitState* drumKit = nullptr;
    NotesState* notes = nullptr;
};

// Body of PUT "/users/self"; every key is sent, null where there is no value.
struct UpdateUserRequest
{
    std::optional<QString> newName;
    std::optional<QString> newUsername;
    std::optional<bool> privateProfile;
    std::optional<QString> countryCode;
    std::optional<QString> regionCode;
    std::optional<QString> city;
    std::optional<QDateTime> dateOfBirth;
    std::optional<bool> newFollowerNotification;
    std::optional<bool> followRequestNotification;
    std::optional<bool> acceptedFollowRequestNotification;

    nlohmann::ordered_json toJson() const;
};

// The kit choice sent to the server: the server's id of the kit.
struct DrumKitUserUpdateRequest
{
    std::int64_t id = 0;
};

// The signed-in user's REST calls, all on the authenticated client. Failures
// come as ErrorResponse unless a call says otherwise. UI thread only.
class UserApiService
{
public:
    // The course reads `fetchAllData` runs beside the user's, their storing
    // held back.
    using CourseCall = std::function<StagedRead(CourseState* courses)>;

    UserApiService(ApiClient& client, UserDatabaseService& users, SyncDatabaseService& failedRequests);

    void setCourseCalls(CourseCall getCourses, CourseCall getTooltips);
    // The pause before each user read (one second).
    void setUserReadDelayMs(int delayMs) { m_userReadDelayMs = delayMs; }

    QFuture<User> getUser(UserModels models);
    QFuture<User> updateUser(UserModels models, const UpdateUserRequest& request);
    // A call without a response is queued for a later replay (while signed
    // in) before it fails with "network-issue".
    QFuture<void> updateUserDrumKit(UserModels models, DrumKitUserUpdateRequest request);
    QFuture<void> uploadPhoto(UserModels models, const QByteArray& jpeg);
    QFuture<void> removePhoto(UserModels models);
    // Failures reach the caller unmapped (HttpFailure).
    QFuture<void> sendFeedback(const nlohmann::ordered_json& feedback);
    QFuture<bool> sendSurvey(const nlohmann::ordered_json& survey);
    // The user's read, with its storing held back.
    StagedRead fetchUser(UserModels models);
    // Reads the user, then the courses and the tooltips together. With
    // `beforeStore`, once all three have arrived, runs it and stores them: a
    // failed read stores nothing. Without it, the user is stored as soon as
    // it is read, and the courses and tooltips once both have arrived.
    QFuture<void> fetchAllData(UserModels models, CourseState* courses, StoreStep beforeStore = {});

    // The error mapping; with a type, a failure without a response is queued first.
    QFuture<void> handleError(std::exception_ptr error,
                              std::optional<FailedRequestType> queueAs = std::nullopt);

private:
    QFuture<User> storeUser(QFuture<ApiResponse> call, UserModels models);

    ApiClient& m_client;
    UserDatabaseService& m_users;
    SyncDatabaseService& m_failedRequests;
    CourseCall m_getCourses;
    CourseCall m_getTooltips;
    int m_userReadDelayMs = 1000;
    // Owns the delayed user read's timer and the service's pending chains;
    // declared last, so they go first.
    QObject m_owner;
};

} // namespace kadenzo
