/*
 * Turns a Tokens value into JSON text and back. Writing does no checks; fromJsonText is the gate,
 * and gives back either a complete Tokens or none, never a partly filled one.
 */
#include "models/responses/tokens.h"

#include "models/classes/iso_date_time.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace kadenzo
{

QString Tokens::toJsonText() const
{
    // The ordered variant keeps keys as inserted; plain nlohmann::json would sort them and put
    // accessToken first.
    nlohmann::ordered_json json;
    json["refreshToken"] = refreshToken.toStdString();
    json["refreshTokenExpiration"] = formatIsoDateTime(refreshTokenExpiration).toStdString();
    json["accessToken"] = accessToken.toStdString();
    json["accessTokenExpiration"] = formatIsoDateTime(accessTokenExpiration).toStdString();
    return QString::fromStdString(json.dump());
}

bool Tokens::isHeaderSafe(const QString& token)
{
    // std::all_of is true for an empty range, hence the separate empty test. Both bounds are
    // exclusive, so 0x21 to 0x7E pass while space and DEL do not.
    return !token.isEmpty() && std::all_of(token.begin(), token.end(),
                                           [](QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7F; });
}

std::optional<Tokens> Tokens::fromJsonText(const QString& text)
{
    // With exceptions turned off, malformed text yields a discarded value, which is_object()
    // rejects along with arrays and plain values.
    const auto json = nlohmann::ordered_json::parse(text.toStdString(), nullptr, false);
    if (!json.is_object())
    {
        return std::nullopt;
    }
    auto textOf = [&json](const char* key) -> std::optional<QString>
    {
        const auto it = json.find(key);
        if (it == json.end() || !it->is_string())
        {
            return std::nullopt;
        }
        return QString::fromStdString(it->get<std::string>());
    };
    const auto refresh = textOf("refreshToken");
    const auto refreshExpiration = textOf("refreshTokenExpiration");
    const auto access = textOf("accessToken");
    const auto accessExpiration = textOf("accessTokenExpiration");
    if (!refresh || !refreshExpiration || !access || !accessExpiration || !isHeaderSafe(*refresh) ||
        !isHeaderSafe(*access))
    {
        return std::nullopt;
    }
    const auto refreshTime = parseIsoDateTime(*refreshExpiration);
    const auto accessTime = parseIsoDateTime(*accessExpiration);
    if (!refreshTime || !accessTime)
    {
        return std::nullopt;
    }
    return Tokens{*refresh, *refreshTime, *access, *accessTime};
}

} // namespace kadenzo
