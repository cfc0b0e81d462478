/*
 * Builds the address of a chapter's album art as text from a base address and the two ids, without
 * sending a request.
 */
#include "services/api/backend_address.h"

namespace kadenzo
{

QString BackendAddress::coverArt(const QUrl& base, std::int64_t courseId, std::int64_t chapterId)
{
    return base.toString(QUrl::StripTrailingSlash) +
           QStringLiteral("/courses/%1/chapters/%2/album-art").arg(courseId).arg(chapterId);
}

} // namespace kadenzo
