#pragma once

#include "models/responses/error_response.h"
#include "services/api/api_request.h"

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
};

} // namespace kadenzo
