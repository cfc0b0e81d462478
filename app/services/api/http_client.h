#pragma once

#include "services/api/api_request.h"

#include <QFuture>
#include <QMap>
#include <QUrl>

#include <exception>
#include <functional>

class QNetworkAccessManager;

namespace kadenzo
{

// An HTTP client on one base URL with default headers and two optional
// steps: one that completes each request before it goes out (adds headers)
// and one that sees each failure first (may resolve it with another
// response). Every call is logged by address and method, never by header
// or body. A status outside 200..299 fails the call with its response.
// Redirects are not followed, so a call never leaves the base URL.
// Lives on the UI thread; callbacks run there.
class HttpClient
{
public:
    using Done = std::function<void(ApiResponse)>;
    using Failed = std::function<void(std::exception_ptr)>;
    using RequestStep = std::function<void(ApiRequest request, std::function<void(ApiRequest)> next)>;
    using FailureStep = std::function<void(HttpFailure failure, Done resolve, Failed reject)>;

    HttpClient(QNetworkAccessManager& network, QUrl baseUrl, QMap<QByteArray, QByteArray> headers,
               int transferTimeoutMs);

    void setRequestStep(RequestStep step) { m_requestStep = std::move(step); }
    void setFailureStep(FailureStep step) { m_failureStep = std::move(step); }
    void setBaseUrl(const QUrl& baseUrl) { m_baseUrl = baseUrl; }
    QUrl baseUrl() const { return m_baseUrl; }
    QMap<QByteArray, QByteArray>& defaultHeaders() { return m_headers; }
    const QMap<QByteArray, QByteArray>& defaultHeaders() const { return m_headers; }

    // The general request; fails with HttpFailure (or std::invalid_argument
    // for a path outside the base URL).
    QFuture<ApiResponse> request(ApiRequest request);
    void request(ApiRequest request, Done done, Failed failed);

    QFuture<ApiResponse> get(const QString& path);
    QFuture<ApiResponse> post(const QString& path, std::optional<nlohmann::ordered_json> body = std::nullopt);
    QFuture<ApiResponse> put(const QString& path, std::optional<nlohmann::ordered_json> body = std::nullopt);
    QFuture<ApiResponse> deleteRequest(const QString& path,
                                       std::optional<nlohmann::ordered_json> body = std::nullopt);

    // The address of a path under the base URL; invalid for any other path.
    QUrl resolve(const QString& path) const;

private:
    void send(const ApiRequest& request, Done done, Failed failed);

    QNetworkAccessManager& m_network;
    QUrl m_baseUrl;
    QMap<QByteArray, QByteArray> m_headers;
    int m_transferTimeoutMs;
    RequestStep m_requestStep;
    FailureStep m_failureStep;
};

} // namespace kadenzo
