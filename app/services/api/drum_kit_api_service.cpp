/*
 * Each call follows one path: a request on the plain or authenticated client, a whenFinished
 * continuation that completes or fails a Completer, and handleError on the failure branch. Only
 * the settings upload gives handleError a request type, which lets it store the request through
 * m_failedRequests before the caller sees the error. A stored request still fails its caller, so a
 * failed future does not tell whether a replay is waiting.
 */
#include "services/api/drum_kit_api_service.h"

#include "models/responses/electronic_drum_kit_response.h"
#include "models/responses/tokens.h"
#include "services/api/api_client.h"
#include "services/api/api_error.h"
#include "services/api/api_log.h"
#include "services/async_helpers.h"
#include "services/database/assignment_database_service.h"
#include "services/database/sync_database_service.h"
#include "services/storage/credential_store.h"

#include <QPointer>

#include <stdexcept>

namespace kadenzo
{

// All three are kept as references, so they must outlive the service.
DrumKitApiService::DrumKitApiService(ApiClient& client, AssignmentDatabaseService& assignments,
                                     SyncDatabaseService& failedRequests)
    : m_client(client), m_assignments(assignments), m_failedRequests(failedRequests)
{
}

QFuture<void> DrumKitApiService::getElectronicDrumKits()
{
    Completer<void> completer;
    whenFinished(
        &m_owner, m_client.plain().get(QStringLiteral("/electronic-drum-kits")),
        [this, completer](ApiResponse response)
        {
            std::vector<ElectronicDrumKitResponse> kits;
            try
            {
                // HttpClient hands on text it could not parse as JSON null, so this check catches
                // that as well as an answer of another JSON type.
                if (!response.body.is_array())
                {
                    throw std::invalid_argument("the preset catalogue is not a list");
                }
                // Every row is read before anything is stored.
                for (const auto& row : response.body)
                {
                    kits.push_back(ElectronicDrumKitResponse::fromJson(row));
                }
            }
            catch (...)
            {
                // The reading error goes to the caller as it was thrown; handleError is kept for
                // failures of the call itself.
                qCWarning(apiLog) << "the preset catalogue could not be read";
                completer.fail(std::current_exception());
                return;
            }
            // An answer of no row or one row succeeds without touching the stored presets; with
            // two rows the insert runs.
            if (kits.size() <= 1)
            {
                completer.complete();
                return;
            }
            // The caller is completed only after the insert ends, so it can read the new presets
            // at once. A database error reaches it unmapped.
            whenFinished(
                &m_owner, m_assignments.insertElectronicDrumKits(kits),
                [completer](std::vector<Assignment>) { completer.complete(); },
                [completer](std::exception_ptr error) { completer.fail(error); });
        },
        [this, completer](std::exception_ptr error) { forward(handleError(error), completer); });
    return completer.future();
}

QFuture<void> DrumKitApiService::connectDrumKit(const DrumKitConnectRequest& request)
{
    Completer<void> completer;
    // The answer's body is ignored. No request type is passed on failure, so a lost report is not
    // queued.
    whenFinished(
        &m_owner,
        m_client.authenticated().post(QStringLiteral("/electronic-drum-kits/connect"), request.toJson()),
        [completer](ApiResponse) { completer.complete(); },
        [this, completer](std::exception_ptr error) { forward(handleError(error), completer); });
    return completer.future();
}

QFuture<void> DrumKitApiService::updateDrumKit(std::int64_t backendId, bool applyToAll,
                                               const DrumKitUpdateRequest& request)
{
    // For kit 7 with applyToAll set this gives "/drumkits/7/settings?applyToAll=true".
    const QString path = QStringLiteral("/drumkits/%1/settings?applyToAll=%2")
                             .arg(backendId)
                             .arg(applyToAll ? QStringLiteral("true") : QStringLiteral("false"));
    Completer<void> completer;
    whenFinished(
        &m_owner, m_client.authenticated().put(path, request.toJson()),
        [completer](ApiResponse) { completer.complete(); },
        [this, completer](std::exception_ptr error)
        { forward(handleError(error, FailedRequestType::updateDrumKit), completer); });
    return completer.future();
}

// No branch ends in success: the returned future fails with the mapped error, and queuing only
// delays that.
QFuture<void> DrumKitApiService::handleError(std::exception_ptr error,
                                             std::optional<FailedRequestType> queueAs)
{
    const std::exception_ptr mapped = ApiError::map(error);
    std::optional<ApiRequest> toQueue;
    try
    {
        // Rethrowing is how the type behind an exception_ptr is found. The original error is
        // examined, not the mapped one, because the request to store is taken from HttpFailure.
        std::rethrow_exception(error);
    }
    catch (const HttpFailure& failure)
    {
        // A status 500 carries a response and is not queued; a timeout carries none and is.
        if (queueAs && !failure.response())
        {
            toQueue = failure.request();
        }
    }
    catch (...)
    {
    }
    // Without a credential store nothing can show that someone is signed in, so the error goes
    // straight back.
    CredentialStore* credentials = m_client.configuration().credentials;
    if (!toQueue || !credentials)
    {
        return failedFuture<void>(mapped);
    }
    // Only a signed-in call is queued: a replay goes out under whoever is
    // signed in then. The row is committed before the caller hears of it.
    Completer<void> completer;
    const ApiRequest request = *toQueue;
    const FailedRequestType type = *queueAs;
    credentials->read(CredentialStore::kTokenEntry,
                      [this, owner = QPointer<QObject>(&m_owner), completer, mapped, request,
                       type](std::optional<QString> stored)
                      {
                          // The owner is tested first, because the token read may answer after the
                          // service is gone and the code below uses `this`. A missing or
                          // unreadable token entry counts as signed out.
                          if (!owner || !stored || !Tokens::fromJsonText(*stored))
                          {
                              completer.fail(mapped);
                              return;
                          }
                          // Both outcomes of the insert report the upload's own error; a failure
                          // to store is only logged.
                          whenFinished(
                              &m_owner, m_failedRequests.insertError(request, type),
                              [completer, mapped] { completer.fail(mapped); },
                              [completer, mapped](std::exception_ptr)
                              {
                                  qCWarning(apiLog) << "a request could not be queued for a later replay";
                                  completer.fail(mapped);
                              });
                      });
    return completer.future();
}

} // namespace kadenzo
