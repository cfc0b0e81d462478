#pragma once

#include "models/responses/error_response.h"
#include "services/api/api_request.h"
#include "services/localization/text_lookup.h"

#include <exception>

namespace kadenzo
{

// The error mapping of the API services: an HTTP failure becomes an
// ErrorResponse ("network-issue" without a response, else the server's
// code, "http-<status>" when the body is not an error body); any other
// error passes through unchanged.
class ApiError
{
public:
    static ErrorResponse fromFailure(const HttpFailure& failure);
    static std::exception_ptr map(std::exception_ptr error);

    // Whether a failed call got no answer from the server (mapped or not).
    static bool isNetworkIssue(std::exception_ptr error);
    // What a failed call tells the user: "can't reach the server" when it
    // got no answer, the text of the code the server answered with, and the
    // generic text for any other answer or error. Texts of the app language.
    static QString userMessage(std::exception_ptr error, const TextLookup& texts);
};

} // namespace kadenzo
