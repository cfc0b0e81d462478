#pragma once

#include "models/enums/failed_request_type.h"
#include "models/requests/drum_kit_requests.h"

#include <QFuture>
#include <QObject>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>

namespace kadenzo
{

class ApiClient;
class AssignmentDatabaseService;
class SyncDatabaseService;

// The drum-kit calls of the backend: the electronic-kit preset catalogue, the
// report of a connected kit and the upload of a kit's settings. Failures of
// the transport come as ErrorResponse. UI thread only.
class DrumKitApiService
{
public:
    DrumKitApiService(ApiClient& client, AssignmentDatabaseService& assignments,
                      SyncDatabaseService& failedRequests);

    // GET "/electronic-drum-kits" on the plain client; a list of two rows or
    // more replaces the stored presets. A list that cannot be read stores
    // nothing.
    QFuture<void> getElectronicDrumKits();
    // POST "/electronic-drum-kits/connect" on the authenticated client.
    QFuture<void> connectDrumKit(const DrumKitConnectRequest& request);
    // PUT "/drumkits/<backendId>/settings?applyToAll=…" on the authenticated
    // client; a signed-in call without a response is queued for a later replay.
    QFuture<void> updateDrumKit(std::int64_t backendId, bool applyToAll, const DrumKitUpdateRequest& request);

    // The error mapping; with a type, a signed-in call that got no response
    // is queued first.
    QFuture<void> handleError(std::exception_ptr error,
                              std::optional<FailedRequestType> queueAs = std::nullopt);

private:
    ApiClient& m_client;
    AssignmentDatabaseService& m_assignments;
    SyncDatabaseService& m_failedRequests;
    // Owns the service's pending chains (answers that arrive after the
    // service only fail their caller); declared last, so they go first.
    QObject m_owner;
};

} // namespace kadenzo
