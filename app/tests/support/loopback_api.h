#pragma once

#include "services/api/api_client.h"

#include <QUrl>

namespace kadenzo::test
{

// An API client's configuration for the tests' loopback server at `url`
// (production and staging), with the tokens in `credentials`: version
// "1.8.3", build "381", English, the Vienna time zone, no sign-out.
inline ApiConfiguration loopbackApiConfiguration(const QUrl& url, CredentialStore* credentials)
{
    ApiConfiguration configuration;
    configuration.credentials = credentials;
    configuration.productionBaseUrl = url;
    configuration.stagingBaseUrl = url;
    configuration.version = QStringLiteral("1.8.3");
    configuration.build = QStringLiteral("381");
    configuration.language = [] { return std::optional<QString>(QStringLiteral("en")); };
    configuration.timeZone = [] { return QtFuture::makeReadyFuture(QStringLiteral("Europe/Vienna")); };
    configuration.signOut = []() -> std::optional<QFuture<void>> { return std::nullopt; };
    return configuration;
}

} // namespace kadenzo::test
