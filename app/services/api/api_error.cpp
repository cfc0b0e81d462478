/*
 * Sorts the exception a call ended with and turns it into an ErrorResponse or a text for the user.
 * userMessage accepts both mapped and unmapped failures, since it runs fromFailure itself on an
 * HttpFailure.
 */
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
    // Last resort when the body holds no readable error: status 503 becomes "http-503".
    return ErrorResponse{QStringLiteral("http-%1").arg(failure.response()->status)};
}

std::exception_ptr ApiError::map(std::exception_ptr error)
{
    // An exception_ptr shows its type only when rethrown and caught. The error must not be null
    // here.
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
        // Other exceptions pass unchanged, so an ErrorResponse that is already mapped survives a
        // second mapping.
        return error;
    }
}

bool ApiError::isNetworkIssue(std::exception_ptr error)
{
    try
    {
        if (error)
        {
            std::rethrow_exception(error);
        }
    }
    catch (const HttpFailure& failure)
    {
        // Having no response at all is what makes a network issue; a 500 answer is not one.
        return !failure.response();
    }
    catch (const ErrorResponse& response)
    {
        return response.message == ErrorResponse::kNetworkIssue;
    }
    catch (...)
    {
    }
    return false;
}

QString ApiError::userMessage(std::exception_ptr error, const TextLookup& texts)
{
    if (isNetworkIssue(error))
    {
        return kadenzo::userMessage(FormValidationState::networkIssue, texts);
    }
    // Stays empty for a null error or an unknown exception type, which leads to the generic text
    // below.
    std::optional<FormValidationState> state;
    try
    {
        if (error)
        {
            std::rethrow_exception(error);
        }
    }
    catch (const HttpFailure& failure)
    {
        state = fromFailure(failure).state();
    }
    catch (const ErrorResponse& response)
    {
        state = response.state();
    }
    catch (...)
    {
    }
    // Any state without a text of its own takes the generic one.
    return kadenzo::userMessage(state.value_or(FormValidationState::invalidAppVersion), texts);
}

} // namespace kadenzo
