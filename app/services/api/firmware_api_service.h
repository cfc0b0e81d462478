#pragma once

#include "models/requests/firmware_requests.h"

#include <QByteArray>
#include <QFuture>

#include <functional>

namespace kadenzo
{

class ApiClient;

// The firmware calls of the backend. Failures of the transport come as
// ErrorResponse (an error body that arrives with an image download is read
// as the JSON error body it is); an answer of the wrong form fails with
// ReadingFailure. UI thread only.
class FirmwareApiService
{
public:
    // The largest image the sensors take; a longer answer ends the download.
    static constexpr qint64 kMaxImageBytes = 16 * 1024 * 1024;

    explicit FirmwareApiService(ApiClient& client) : m_client(client) {}

    // The images newer than the installed versions: "/firmware/updates/public"
    // on the plain client while nobody is signed in, else "/firmware/updates".
    QFuture<FirmwareUpdateResponse> getFirmwareUpdates(const FirmwareUpdateRequest& request);
    // The image bytes for a session; `progress` hears received ÷ total.
    QFuture<QByteArray> downloadFirmware(const FirmwareRequest& request,
                                         std::function<void(double)> progress);

private:
    ApiClient& m_client;
};

} // namespace kadenzo
