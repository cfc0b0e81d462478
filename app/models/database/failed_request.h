#pragma once

#include "models/enums/failed_request_type.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace kadenzo
{

// One row of "failed_requests": a request that got no response, kept for a
// later replay. The id is the queue order.
struct FailedRequest
{
    std::int64_t id = 0;
    QString url;                 // path under the API base, query included
    QString method;              // "PUT", ...
    std::optional<QString> body; // JSON text ("null" for no body)
    int type = 0;                // FailedRequestType index
};

} // namespace kadenzo
