#pragma once

#include <QFuture>
#include <QMap>
#include <QString>
#include <QUrl>

#include <cstdint>

namespace kadenzo
{

// What a widget needs to load a picture from the backend: the current
// environment's base address and the headers that carry the access token.
// Read-only; UI thread.
class BackendAddress
{
public:
    virtual ~BackendAddress() = default;

    virtual QUrl baseUrl() const = 0;
    // {"Authentication": access token} while signed in, else empty.
    virtual QMap<QString, QString> tokenHeaders() const = 0;
    // Finishes once the stored tokens have first been read into the token
    // headers. Before that, empty headers tell nothing; after it, they are a
    // guest's, whose pictures of the backend are asked for without a token.
    virtual QFuture<void> tokenHeadersRead() const = 0;

    // The album art of a chapter below `base`.
    static QString coverArt(const QUrl& base, std::int64_t courseId, std::int64_t chapterId);
};

} // namespace kadenzo
