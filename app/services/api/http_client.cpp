/*
 * Sends API requests over a QNetworkAccessManager and reports each through one of two callbacks,
 * or through a future wrapped around them. A request has its path checked against the base URL,
 * passes the optional request step, which may complete it later, and is then sent. The reply is
 * held to a size limit, scanned for depth and entry count, and parsed. A status from 200 to 299
 * reaches `done`; other outcomes become an HttpFailure, which the optional failure step may still
 * turn into a success. Pending callbacks use the client, so it must outlive them.
 */
#include "services/api/http_client.h"

#include "services/api/api_log.h"

#include <QHttpMultiPart>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPromise>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace kadenzo
{

namespace
{

// The path alone, without its query.
QString pathOnly(const QString& path)
{
    return path.section(QLatin1Char('?'), 0, 0);
}

QByteArray networkErrorName(QNetworkReply::NetworkError error)
{
    const char* name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
    // Values without an enum key are logged as their number.
    return name != nullptr ? QByteArray(name) : QByteArray::number(int(error));
}

// What a linear scan of a JSON text finds past its limits.
enum class Excess
{
    none,
    depth,   // arrays and objects nest deeper than the limit
    entries, // an array of more entries than the limit
};

// Whether arrays and objects nest deeper than `depthLimit` in a JSON text,
// or the text is an array of more than `maxEntries` entries (no limit when
// negative); a linear scan that stops at the first excess, so a hostile
// answer never reaches the recursive parts of the JSON library (copying,
// printing), nor has entries parsed that its reader would refuse.
Excess excessOf(const QByteArray& text, int depthLimit, qsizetype maxEntries)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    bool started = false;
    bool outerArray = false;
    bool inEntry = false;
    qsizetype entries = 0;
    for (const char c : text)
    {
        // Brackets and commas inside a string are text and must not count. A quote after a
        // backslash does not end the string, and `escaped` lasts for one character, so two
        // backslashes before a quote do let it end.
        if (inString)
        {
            if (escaped)
            {
                escaped = false;
            }
            else if (c == '\\')
            {
                escaped = true;
            }
            else if (c == '"')
            {
                inString = false;
            }
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
        {
            continue;
        }
        if (!started)
        {
            started = true;
            // Entries are counted only when the whole text is an array; a long array inside an
            // object is not limited here.
            outerArray = c == '[';
        }
        else if (outerArray && depth == 1)
        {
            // Between the outer brackets: a comma ends an entry, anything
            // else but the closing bracket begins one or goes on with it.
            if (c == ',')
            {
                inEntry = false;
            }
            else if (c != ']' && !inEntry)
            {
                // In [1,[2,3]] the 1 begins the first entry and the inner bracket the second; the
                // inner comma is seen at depth 2 and skipped, so the count is 2.
                inEntry = true;
                if (maxEntries >= 0 && ++entries > maxEntries)
                {
                    return Excess::entries;
                }
            }
        }
        if (c == '"')
        {
            inString = true;
        }
        else if (c == '[' || c == '{')
        {
            // With a limit of 2 the third nested opening bracket stops the scan.
            if (++depth > depthLimit)
            {
                return Excess::depth;
            }
        }
        else if (c == ']' || c == '}')
        {
            // Bracket kinds are not matched and the depth may fall below zero; rejecting malformed
            // text is left to the parser.
            --depth;
        }
    }
    return Excess::none;
}

// Excess, malformed and empty text all give JSON null, just like a literal null. The status is
// judged apart from this, so a 200 with an unreadable body still reaches `done`, with its bytes in
// rawBody.
nlohmann::json decode(const QByteArray& text, qsizetype maxEntries)
{
    switch (excessOf(text, ApiResponse::kMaxAnswerDepth, maxEntries))
    {
    case Excess::depth:
        qCDebug(apiLog) << "answer nested too deeply to be read";
        return nullptr;
    case Excess::entries:
        qCDebug(apiLog) << "answer of more entries than" << maxEntries << "not read";
        return nullptr;
    case Excess::none:
        break;
    }
    // The last argument turns off exceptions, so a syntax error yields a discarded value instead
    // of a throw.
    nlohmann::json body =
        nlohmann::json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
    if (body.is_discarded())
    {
        return nullptr;
    }
    return body;
}

// QPromise cannot be copied, so both callbacks share one. The promise is started before the call
// because a refused path fails before `call` returns. If both callbacks are dropped unused, the
// promise's destructor cancels the future.
template <typename Call> QFuture<ApiResponse> toFuture(Call call)
{
    auto promise = std::make_shared<QPromise<ApiResponse>>();
    QFuture<ApiResponse> future = promise->future();
    promise->start();
    call(
        [promise](ApiResponse response)
        {
            promise->addResult(std::move(response));
            promise->finish();
        },
        [promise](std::exception_ptr error)
        {
            promise->setException(error);
            promise->finish();
        });
    return future;
}

} // namespace

HttpClient::HttpClient(QNetworkAccessManager& network, QUrl baseUrl, QMap<QByteArray, QByteArray> headers,
                       int transferTimeoutMs)
    : m_network(network), m_baseUrl(std::move(baseUrl)), m_headers(std::move(headers)),
      m_transferTimeoutMs(transferTimeoutMs)
{
}

// Gives the full URL, or an empty and thus invalid one for a path that is refused.
QUrl HttpClient::resolve(const QString& path) const
{
    // The leading slash matters because the path is glued to the base as text: ".other" after a
    // base without a path would lengthen the host name.
    if (!path.startsWith(QLatin1Char('/')) || path.startsWith(QStringLiteral("//")) ||
        path.contains(QLatin1Char('#')) || path.contains(QLatin1Char('\\')))
    {
        return {};
    }
    // Dot segments are looked for in the path alone, so a query may hold "..". An encoded dot
    // refuses the whole path in either case, even inside a longer segment: "a%2Eb" fails while
    // "a.b" passes.
    const QString bare = pathOnly(path);
    for (const QString& segment : bare.split(QLatin1Char('/')))
    {
        if (segment == QStringLiteral("..") || segment == QStringLiteral(".") ||
            segment.contains(QStringLiteral("%2e"), Qt::CaseInsensitive))
        {
            return {};
        }
    }
    // The path brings its own slash, so the base's trailing one is dropped.
    QString base = m_baseUrl.toString(QUrl::StripTrailingSlash);
    const QUrl url(base + path, QUrl::StrictMode);
    // Whatever the checks above let through must still parse strictly and keep the scheme, host
    // and port of the base.
    if (!url.isValid() || url.scheme() != m_baseUrl.scheme() || url.host() != m_baseUrl.host() ||
        url.port() != m_baseUrl.port())
    {
        return {};
    }
    return url;
}

QFuture<ApiResponse> HttpClient::request(ApiRequest request)
{
    return toFuture([this, request = std::move(request)](Done done, Failed failed) mutable
                    { this->request(std::move(request), std::move(done), std::move(failed)); });
}

void HttpClient::request(ApiRequest request, Done done, Failed failed)
{
    // Refused before either step runs, and reported at once, inside this call.
    if (!resolve(request.path).isValid())
    {
        qCWarning(apiLog) << "refused a path outside the API base";
        failed(std::make_exception_ptr(std::invalid_argument("path outside the API base")));
        return;
    }
    // Failures pass the failure step unless the request is a replay of it.
    Failed onFailure = failed;
    // The failure step receives both callbacks and has to call one of them, or the request never
    // ends. A failed replay goes straight to `failed`; otherwise a step that replays could loop
    // without end.
    if (m_failureStep)
    {
        onFailure = [this, done, failed](std::exception_ptr error)
        {
            try
            {
                std::rethrow_exception(error);
            }
            catch (const HttpFailure& failure)
            {
                if (!failure.request().replay)
                {
                    m_failureStep(failure, done, failed);
                    return;
                }
            }
            catch (...)
            {
            }
            failed(error);
        };
    }
    if (m_requestStep)
    {
        // The step may hold the request back, for instance until a header is ready; nothing is
        // sent until it calls the continuation.
        m_requestStep(std::move(request),
                      [this, done, onFailure](ApiRequest completed) { send(completed, done, onFailure); });
    }
    else
    {
        send(request, std::move(done), std::move(onFailure));
    }
}

void HttpClient::send(const ApiRequest& request, Done done, Failed failed)
{
    const QUrl url = resolve(request.path);
    QNetworkRequest networkRequest(url);
    networkRequest.setTransferTimeout(m_transferTimeoutMs);
    // A redirect is not followed: a 302 falls outside 200 to 299 and ends as a failure with its
    // response.
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                QNetworkRequest::ManualRedirectPolicy);
    // setRawHeader replaces a header of the same name, so the order decides: the request's headers
    // override the client's, and Accept is set last and overrides both.
    for (auto it = m_headers.cbegin(); it != m_headers.cend(); ++it)
    {
        networkRequest.setRawHeader(it.key(), it.value());
    }
    for (auto it = request.headers.cbegin(); it != request.headers.cend(); ++it)
    {
        networkRequest.setRawHeader(it.key(), it.value());
    }
    networkRequest.setRawHeader("Accept", "application/json");

    qCDebug(apiLog).noquote() << "request" << request.method << loggedPath(request.path);
    QNetworkReply* reply = nullptr;
    // One body is sent at most: a file wins over `body`, and `body` over `rawJsonBody`. With none
    // of them the data is empty and no content type is added.
    if (request.file)
    {
        auto* multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart part;
        part.setHeader(
            QNetworkRequest::ContentDispositionHeader,
            QStringLiteral("form-data; name=\"%1\"").arg(QString::fromLatin1(request.file->field)));
        part.setHeader(QNetworkRequest::ContentTypeHeader, request.file->contentType);
        part.setBody(request.file->bytes);
        multipart->append(part);
        reply = m_network.sendCustomRequest(networkRequest, request.method, multipart);
        // The multipart must live until the upload ends, so the reply takes ownership and deletes
        // it with itself.
        multipart->setParent(reply);
    }
    else
    {
        QByteArray data;
        if (request.body)
        {
            networkRequest.setHeader(QNetworkRequest::ContentTypeHeader,
                                     QByteArrayLiteral("application/json"));
            data = QByteArray::fromStdString(request.body->dump());
        }
        else if (request.rawJsonBody)
        {
            networkRequest.setHeader(QNetworkRequest::ContentTypeHeader,
                                     QByteArrayLiteral("application/json"));
            data = *request.rawJsonBody;
        }
        reply = m_network.sendCustomRequest(networkRequest, request.method, data);
    }

    // An answer over its limit is cut off as soon as its declared or
    // received length passes it; it is never held whole. The network
    // thread reads no further than one byte past the limit until then, so
    // the bytes of a hostile answer that arrive before the cut are neither
    // read nor handed over.
    auto overLimit = std::make_shared<bool>(false);
    const qint64 limit = request.maxBodyBytes;
    // A body of exactly the limit still fits. The extra byte also keeps a limit of 0 from becoming
    // a buffer size of 0, which Qt takes as unlimited.
    reply->setReadBufferSize(limit + 1);
    auto cutIfOver = [reply, overLimit, limit](qint64 length)
    {
        // The flag is set before abort(), which leads to finished(), so that handler can tell this
        // cut from other aborts. Testing it also keeps abort() from being called twice.
        if (length > limit && !*overLimit)
        {
            *overLimit = true;
            reply->abort();
        }
        return *overLimit;
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply,
                     [reply, cutIfOver]()
                     {
                         const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
                         // Without a declared length the received bytes are checked instead, as
                         // they are reported.
                         if (length.isValid())
                         {
                             cutIfOver(length.toLongLong());
                         }
                     });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [cutIfOver, progress = request.downloadProgress](qint64 received, qint64 total)
                     {
                         // An unknown total is -1, so the larger value is then what has arrived.
                         // With a limit of 100, 40 of -1 goes on, while 40 of 500 is cut.
                         if (cutIfOver(std::max(received, total)))
                         {
                             return;
                         }
                         if (progress)
                         {
                             progress(received, total);
                         }
                     });
    QObject::connect(
        reply, &QNetworkReply::finished, reply,
        [reply, request, overLimit, done = std::move(done), failed = std::move(failed)]()
        {
            reply->deleteLater();
            // Tested first, because the abort also leaves a network error on the reply that would
            // hide the real reason.
            if (*overLimit)
            {
                const QByteArray description =
                    "answer over its size limit of " + QByteArray::number(request.maxBodyBytes) + " bytes";
                qCDebug(apiLog).noquote() << "failed" << loggedPath(request.path) << description;
                failed(std::make_exception_ptr(HttpFailure(request, std::nullopt, description)));
                return;
            }
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            // A transfer cut after the headers came (a stall past the timeout,
            // a body over its limit, a dropped connection) still carries the
            // status it began with; its body is partial, so it is a failure.
            const QNetworkReply::NetworkError error = reply->error();
            // Qt numbers connection and proxy errors below ContentAccessDenied and content and
            // server errors from it upward. A timeout is thus a transport failure, while a 404
            // goes on and keeps its answer.
            const bool transportFailed =
                error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
            if (!status.isValid() || transportFailed)
            {
                const QByteArray description = networkErrorName(reply->error());
                qCDebug(apiLog).noquote() << "failed" << loggedPath(request.path) << description;
                failed(std::make_exception_ptr(HttpFailure(request, std::nullopt, description)));
                return;
            }
            ApiResponse response;
            response.status = status.toInt();
            // readAll() empties the reply, so the bytes are kept once and parsed from that copy.
            response.rawBody = reply->readAll();
            response.request = request;
            response.body = decode(response.rawBody, request.maxEntries);
            // The failure takes the response with it, so the status and any JSON error body stay
            // readable.
            if (response.status < 200 || response.status > 299)
            {
                const QByteArray description = "status " + QByteArray::number(response.status);
                qCDebug(apiLog).noquote() << "failed" << loggedPath(request.path) << description;
                failed(std::make_exception_ptr(HttpFailure(request, std::move(response), description)));
                return;
            }
            qCDebug(apiLog).noquote() << "response" << response.status << loggedPath(request.path);
            done(std::move(response));
        });
}

QFuture<ApiResponse> HttpClient::get(const QString& path)
{
    // The fields are filled by position, here and in the calls below, so reordering ApiRequest's
    // members would change what these send.
    return request(ApiRequest{"GET", path, std::nullopt, std::nullopt, {}, false});
}

QFuture<ApiResponse> HttpClient::post(const QString& path, std::optional<nlohmann::ordered_json> body)
{
    // An absent body sends no data, unlike a JSON null, which is sent as the text null.
    return request(ApiRequest{"POST", path, std::move(body), std::nullopt, {}, false});
}

QFuture<ApiResponse> HttpClient::put(const QString& path, std::optional<nlohmann::ordered_json> body)
{
    return request(ApiRequest{"PUT", path, std::move(body), std::nullopt, {}, false});
}

QFuture<ApiResponse> HttpClient::deleteRequest(const QString& path,
                                               std::optional<nlohmann::ordered_json> body)
{
    return request(ApiRequest{"DELETE", path, std::move(body), std::nullopt, {}, false});
}

} // namespace kadenzo
