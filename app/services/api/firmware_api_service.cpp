/*
 * Both calls post a JSON request: the update check picks client and path by sign-in state and
 * reads a typed answer, while the download keeps the raw bytes. Their continuations capture no
 * `this`.
 */
#include "services/api/firmware_api_service.h"

#include "services/api/api_answer.h"
#include "services/api/api_client.h"

namespace kadenzo
{

QFuture<FirmwareUpdateResponse> FirmwareApiService::getFirmwareUpdates(const FirmwareUpdateRequest& request)
{
    const auto headers = m_client.tokenHeaders();
    // One non-empty value is enough to count as signed in; headers that are present but all blank
    // still mean a guest.
    const bool guest = headers.isEmpty() || std::all_of(headers.begin(), headers.end(),
                                                        [](const QString& v) { return v.isEmpty(); });
    QFuture<ApiResponse> call =
        guest ? m_client.plain().post(QStringLiteral("/firmware/updates/public"), request.toJson())
              : m_client.authenticated().post(QStringLiteral("/firmware/updates"), request.toJson());
    return readAnswer<FirmwareUpdateResponse>(call, [](const JsonReader& answer)
                                              { return FirmwareUpdateResponse::fromJson(answer.value()); });
}

QFuture<QByteArray> FirmwareApiService::downloadFirmware(const FirmwareRequest& request,
                                                         std::function<void(double)> progress)
{
    ApiRequest call;
    call.method = "POST";
    call.path = QStringLiteral("/firmware");
    call.body = request.toJson();
    call.maxBodyBytes = kMaxImageBytes;
    // Qt reports a total of -1 while the length is unknown, so nothing is reported then. 4 MiB of
    // 16 MiB gives 0.25.
    call.downloadProgress = [progress](qint64 received, qint64 total)
    {
        if (progress && total > 0)
        {
            progress(double(received) / double(total));
        }
    };
    Completer<QByteArray> completer;
    // The raw body is moved out because an image is not JSON.
    whenFinished(
        unowned, m_client.plain().request(call),
        [completer](ApiResponse response) { completer.complete(std::move(response.rawBody)); },
        [completer](std::exception_ptr error) { completer.fail(ApiError::map(error)); });
    return completer.future();
}

} // namespace kadenzo
