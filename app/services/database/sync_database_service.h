#pragma once

#include "models/database/failed_request.h"
#include "models/enums/failed_request_type.h"
#include "services/api/api_request.h"

#include <QFuture>

#include <vector>

namespace kadenzo
{

class DatabaseHandler;

// The offline request queue: the rows of "failed_requests", each a request
// that got no response. Statements run on the SQL worker in issue order.
class SyncDatabaseService
{
public:
    explicit SyncDatabaseService(DatabaseHandler& handler);

    // Stores the request as a new row (path, method, JSON body, type index);
    // completes once the row is committed.
    QFuture<void> insertError(const ApiRequest& request, FailedRequestType type);
    // Every row, oldest first.
    QFuture<std::vector<FailedRequest>> getErrors();
    // Deletes the listed rows.
    QFuture<void> clearFailedRequests(const std::vector<FailedRequest>& requests);
    // Deletes every row (the sign-out reset: rows never reach another account).
    QFuture<void> clearAll();

private:
    DatabaseHandler& m_handler;
};

} // namespace kadenzo
