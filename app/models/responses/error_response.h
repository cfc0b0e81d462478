#pragma once

#include "models/enums/form_validation_state.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace kadenzo
{

// The failure value of every REST call: the server's error code, or
// "network-issue" when the call got no response.
struct ErrorResponse
{
    static inline const QString kNetworkIssue = QStringLiteral("network-issue");

    QString message;

    // The form state of the code; none for a code the server does not send.
    std::optional<FormValidationState> state() const { return formValidationStateFromCode(message); }

    // Reads the server's error body {"message": text, "status": integer,
    // "id": text or null}; none when it is not such a body.
    static std::optional<ErrorResponse> fromBody(const QByteArray& body);
};

} // namespace kadenzo
