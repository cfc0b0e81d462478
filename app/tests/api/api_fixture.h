#pragma once

#include "database/database_fixture.h"
#include "models/responses/tokens.h"
#include "models/state/drum_kit_model.h"
#include "models/state/follow_model.h"
#include "models/state/notes_model.h"
#include "models/state/position_model.h"
#include "models/state/user_model.h"
#include "services/api/api_client.h"
#include "services/api/sync_api_service.h"
#include "services/api/user_api_service.h"
#include "services/database/drum_kit_database_service.h"
#include "services/database/library_database_service.h"
#include "services/database/sync_database_service.h"
#include "services/database/user_database_service.h"
#include "support/closed_port.h"
#include "test_http_server.h"

#include <QStringList>

#include <memory>

namespace kadenzo::test
{

// An answer of the loopback server.
TestHttpServer::Response answer(int status, const QByteArray& body);
TestHttpServer::Response hungAnswer();
// A user answer of the server; `extra` keys are added or replace the defaults.
nlohmann::json userAnswer(const nlohmann::json& extra = nlohmann::json::object());
// The server's error body for a code.
QByteArray errorBody(const char* code, int status);

// Waits for a future that must fail and returns what it failed with.
template <typename T> std::exception_ptr awaitFailure(QFuture<T> future)
{
    try
    {
        await(future);
    }
    catch (...)
    {
        return std::current_exception();
    }
    ADD_FAILURE() << "the call succeeded";
    return {};
}

// The exception of `error` as `E`, or null when it is another type.
template <typename E> std::optional<E> failureAs(std::exception_ptr error)
{
    try
    {
        if (error)
            std::rethrow_exception(error);
    }
    catch (const E& failure)
    {
        return failure;
    }
    catch (...)
    {
    }
    return std::nullopt;
}

// Models that record what the user services hand them.
class RecordingDrumKitModel : public DrumKitModel
{
public:
    using DrumKitModel::DrumKitModel;
    QFuture<void> fetchDataFromDatabase() override
    {
        ++fetches;
        return QtFuture::makeReadyFuture();
    }
    std::optional<QString> selectedDrumKitName() const override { return name; }

    int fetches = 0;
    std::optional<QString> name;
};

class RecordingPositionModel : public PositionModel
{
public:
    void setupDrumKit(const QString& kitLayout) override { layouts.append(kitLayout); }
    QStringList layouts;
};

class RecordingFollowModel : public FollowModel
{
public:
    RecordingFollowModel() : FollowModel(Dependencies{}) {}
    void clear() override { ++clears; }
    int clears = 0;
};

// The backend client against the loopback server, on a seeded database in
// a temporary folder with in-memory credentials and a fixed clock.
class ApiFixture : public DatabaseFixture
{
protected:
    ApiFixture();

    // Builds the client (and the services on it) at first use, so a test can
    // set the language, the time-out or the sign-out hook first.
    ApiClient& api();
    UserApiService& userApi();
    SyncApiService& syncApi();
    UserDatabaseService& users() { return *m_users; }
    SyncDatabaseService& failedRequests() { return m_failedRequests; }
    UserModels userModels() { return {&m_userModel, &m_drumKitModel, &m_notesModel}; }

    // Stores tokens whose times are relative to the fixture's clock.
    void storeTokens(const QString& access, qint64 accessValidSecs, qint64 refreshValidSecs = 86400);
    std::optional<QString> storedTokenText();
    // Points both clients at a port nothing listens on.
    void goOffline();
    // The client and the services on it go, as when the app quits.
    void destroyApi()
    {
        m_syncApi.reset();
        m_userApi.reset();
        m_api.reset();
    }

    QDateTime m_now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    std::optional<QString> m_language;
    int m_timeoutMs = 30000;
    std::function<std::optional<QFuture<void>>()> m_signOut;
    CredentialStore* m_tokenStore = &m_credentials; // the client's store
    // A port no server of another test can take: requests to it are refused.
    ClosedPort m_closedPort;
    QUrl m_offlineUrl;

    TestHttpServer m_server;
    LibraryDatabaseService m_libraries;
    DrumKitDatabaseService m_kits;
    SyncDatabaseService m_failedRequests;
    std::unique_ptr<UserDatabaseService> m_users;
    QStringList m_loadedInstruments;
    QStringList m_nativeLayouts;
    UserModel m_userModel;
    RecordingDrumKitModel m_drumKitModel;
    NotesModel m_notesModel;
    RecordingPositionModel m_positionModel;
    RecordingFollowModel m_followModel;

private:
    std::unique_ptr<ApiClient> m_api;
    std::unique_ptr<UserApiService> m_userApi;
    std::unique_ptr<SyncApiService> m_syncApi;
};

} // namespace kadenzo::test
