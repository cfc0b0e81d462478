#pragma once

#include "services/api/api_error.h"
#include "services/api/api_request.h"
#include "services/api/reading_failure.h"
#include "services/async_helpers.h"

#include <QFuture>

namespace kadenzo
{

// How a call's HTTP failure reaches its caller.
enum class FailureMapping
{
    errorResponse, // the services' error mapping
    unmapped,      // the HTTP client's failure as it is
};

// Reads the answer of `call` with `read(JsonReader)`, which holds no
// pointer (the chain has no owner); a reading failure fails the future as
// it is. UI thread only.
template <typename T, typename Read>
QFuture<T> readAnswer(QFuture<ApiResponse> call, Read read,
                      FailureMapping mapping = FailureMapping::errorResponse)
{
    Completer<T> completer;
    whenFinished(
        unowned, call,
        [completer, read](ApiResponse response)
        {
            try
            {
                completer.complete(read(JsonReader(response.body)));
            }
            catch (...)
            {
                completer.fail(std::current_exception());
            }
        },
        [completer, mapping](std::exception_ptr error)
        { completer.fail(mapping == FailureMapping::errorResponse ? ApiError::map(error) : error); });
    return completer.future();
}

// Completes when the call succeeds; the answer is ignored.
inline QFuture<void> ignoreAnswer(QFuture<ApiResponse> call,
                                  FailureMapping mapping = FailureMapping::errorResponse)
{
    Completer<void> completer;
    whenFinished(
        unowned, call, [completer](const ApiResponse&) { completer.complete(); },
        [completer, mapping](std::exception_ptr error)
        { completer.fail(mapping == FailureMapping::errorResponse ? ApiError::map(error) : error); });
    return completer.future();
}

} // namespace kadenzo
