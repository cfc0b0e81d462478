#pragma once

#include "services/api/api_client.h"
#include "services/api/sync_api_service.h"
#include "services/api/user_api_service.h"
#include "services/database/drum_kit_database_service.h"
#include "services/database/sync_database_service.h"
#include "services/database/user_database_service.h"

#include <QFuture>
#include <QUrl>

#include <functional>
#include <optional>

namespace kadenzo
{

class DatabaseHandler;
class LibraryDatabaseService;
class Preferences;

// The backend client of the running app: the ApiClient and the services on
// it. The start owns it; UI thread.
class BackendServices
{
public:
    struct Seams
    {
        NativeKitLoader native;
        std::function<QFuture<QString>()> timeZone;
        // The UI language code; none until the root UI exists.
        std::function<std::optional<QString>()> language;
        // The sign-out reset with the UI tree's models; none until the root UI exists.
        std::function<std::optional<QFuture<void>>()> signOut;
    };

    BackendServices(Preferences& preferences, CredentialStore& credentials, DatabaseHandler& database,
                    LibraryDatabaseService& libraries, Seams seams);

    // The production base address: KADENZO_API_BASE_URL from the environment
    // (as the host reads it), else the build setting. Staging, alike:
    // KADENZO_STAGING_API_BASE_URL, else the build's staging setting.
    static QUrl configuredApiBase(Environment environment);
    // KADENZO_API_ENVIRONMENT=staging selects staging, anything else production.
    static Environment configuredEnvironment();

    // The shell's hooks.
    QFuture<void> getTokenHeaders();
    QFuture<void> syncFailedRequests();
    QFuture<void> fetchAllData(UserModels models, CourseState* courses);

    ApiClient& api() { return m_api; }
    UserApiService& userApi() { return m_userApi; }
    UserDatabaseService& users() { return m_users; }
    SyncDatabaseService& failedRequests() { return m_failedRequests; }

private:
    // First: the services below are built on it.
    ApiClient m_api;
    DrumKitDatabaseService m_kits;
    SyncDatabaseService m_failedRequests;
    UserDatabaseService m_users;
    UserApiService m_userApi;
    SyncApiService m_syncApi;
};

} // namespace kadenzo
