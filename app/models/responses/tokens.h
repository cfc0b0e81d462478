#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace kadenzo
{

// The sign-in tokens as kept in the credential store's entry "tokenString".
struct Tokens
{
    QString refreshToken;
    QDateTime refreshTokenExpiration;
    QString accessToken;
    QDateTime accessTokenExpiration;

    // The four keys in this order, times with milliseconds ("Z" for UTC).
    QString toJsonText() const;
    // All four keys must be texts, the tokens fit for a header (see
    // isHeaderSafe) and the times ISO-8601; none otherwise. Other keys (the
    // sign-in answer stores the whole body) are ignored.
    static std::optional<Tokens> fromJsonText(const QString& text);
    // A token goes out as a header value: it must be non-empty printable
    // ASCII without spaces, so no line break or other control character
    // ever reaches a request's header lines.
    static bool isHeaderSafe(const QString& token);
};

} // namespace kadenzo
