#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <nlohmann/json.hpp>

#include <exception>
#include <functional>
#include <optional>

namespace kadenzo
{

// One part of a multipart form body. The part carries no file name: the
// backend takes the field name and the content type.
struct MultipartFile
{
    QByteArray field;       // form field name
    QByteArray contentType; // for example "image/jpeg"
    QByteArray bytes;
};

// A REST call: method, path under the API base (query included), an
// optional JSON or multipart body and the call's own headers.
struct ApiRequest
{
    QByteArray method = "GET";
    QString path;
    std::optional<nlohmann::ordered_json> body; // keys keep their order
    std::optional<MultipartFile> file;
    QMap<QByteArray, QByteArray> headers;
    // A replay made by the token renewal: its failure goes straight to its
    // caller instead of waiting behind the failure that is replaying it.
    bool replay = false;
    // A JSON body the caller has written itself (large bodies); sent instead of `body`.
    std::optional<QByteArray> rawJsonBody = std::nullopt;
    // Told (received, total) as the answer arrives; total is -1 while unknown.
    std::function<void(qint64 received, qint64 total)> downloadProgress = {};
    // An answer body longer than this ends the call without a response, as
    // soon as its declared or received length passes it.
    qint64 maxBodyBytes = kDefaultMaxBodyBytes;
    // An answer that is an array of more entries than this is not decoded
    // (its body is null), so entries no reader takes are never parsed; no
    // limit when negative.
    qsizetype maxEntries = -1;

    static constexpr qint64 kDefaultMaxBodyBytes = 16 * 1024 * 1024;
};

// A completed call: status, raw and decoded body (null when empty, not JSON,
// nested deeper than kMaxAnswerDepth or an array longer than the request's
// maxEntries) and the request as it was sent.
struct ApiResponse
{
    // Arrays and objects nested deeper than this are not decoded.
    static constexpr int kMaxAnswerDepth = 128;

    int status = 0;
    QByteArray rawBody;
    nlohmann::json body;
    ApiRequest request;
};

// A failed call: the request and, when the server answered, the response.
// No response means no connection, a time-out or a cancelled call.
class HttpFailure : public std::exception
{
public:
    HttpFailure(ApiRequest request, std::optional<ApiResponse> response, QByteArray description)
        : m_request(std::move(request)), m_response(std::move(response)),
          m_description(std::move(description))
    {
    }

    const ApiRequest& request() const { return m_request; }
    ApiRequest& request() { return m_request; }
    const std::optional<ApiResponse>& response() const { return m_response; }
    // The status or the network error; never the address, a header or a body.
    const char* what() const noexcept override { return m_description.constData(); }

private:
    ApiRequest m_request;
    std::optional<ApiResponse> m_response;
    QByteArray m_description;
};

} // namespace kadenzo
