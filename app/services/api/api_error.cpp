#include "services/api/api_error.h"

namespace kadenzo
{

ErrorResponse ApiError::fromFailure(const HttpFailure& failure)
{
    if (!failure.response())
    {
        return ErrorResponse{ErrorResponse::kNetworkIssue};
    }
    if (auto error = ErrorResponse::fromBody(failure.response()->rawBody))
    {
        return *error;
    }
    return ErrorResponse{QStringLiteral("http-%1").arg(failure.response()->status)};
}

std::exception_ptr ApiError::map(std::exception_ptr error)
{
    try
    {
        std::rethrow_exception(error);
    }
    catch (const HttpFailure& failure)
    {
        return std::make_exception_ptr(fromFailure(failure));
    }
    catch (...)
    {
        return error;
    }
}

} // namespace kadenzo
