#pragma once

#include "services/async_helpers.h"

#include <QFuture>
#include <QObject>

#include <memory>

namespace kadenzo
{

class ApiClient;
class SyncDatabaseService;

// Replays the offline request queue on the authenticated client, oldest
// first, and deletes the rows that got a 2xx. One run at a time: a call
// during a run adds one run after it. UI thread only.
class SyncApiService
{
public:
    SyncApiService(ApiClient& client, SyncDatabaseService& database);

    // Completes when the run it started (or the run after the current one) ends.
    QFuture<void> syncFailedRequests();

private:
    void startRun();

    ApiClient& m_client;
    SyncDatabaseService& m_database;
    bool m_running = false;
    bool m_again = false;
    QFuture<void> m_current;
    Completer<void> m_next; // the follow-up run's completion
    // Expires with the service; a run's steps check it.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    // Owns the service's pending chains; declared last, so they go first.
    QObject m_owner;
};

} // namespace kadenzo
