/*
 * Recognises the server's error body and keeps only its message; other input gives none, not an
 * exception.
 */
#include "models/responses/error_response.h"

#include <nlohmann/json.hpp>

namespace kadenzo
{

std::optional<ErrorResponse> ErrorResponse::fromBody(const QByteArray& body)
{
    // The final false turns parse exceptions off: broken or empty input yields a discarded value,
    // which is not an object.
    const auto json = nlohmann::json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    if (!json.is_object())
    {
        return std::nullopt;
    }
    const auto message = json.find("message");
    const auto status = json.find("status");
    const auto id = json.find("id");
    if (message == json.end() || !message->is_string() || status == json.end() ||
        !status->is_number_integer())
    {
        return std::nullopt;
    }
    // A missing id is accepted just like null.
    if (id != json.end() && !id->is_null() && !id->is_string())
    {
        return std::nullopt;
    }
    return ErrorResponse{QString::fromStdString(message->get<std::string>())};
}

} // namespace kadenzo
