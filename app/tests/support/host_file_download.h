#pragma once

#include "authenticated_downloader.h"

#include "glintel/method_call.h"
#include "glintel/method_result.h"

#include <QString>

#include <memory>

namespace kadenzo::test
{

// The host end's answer to a download into a file (a call that names a
// `destination`), as the host program gives it: the host's own downloader
// fetches `url` with `headers`, at most `maxBytes`, and the answer is true
// once the file is there, false when the download failed. UI thread.
inline void downloadToFileForHost(host::AuthenticatedDownloader& downloader, const glintel::MethodCall& call,
                                  std::shared_ptr<glintel::MethodResult> result)
{
    downloader.Download(
        call.argument(QStringLiteral("url")).toString(), call.argument(QStringLiteral("headers")).toString(),
        call.argument(QStringLiteral("destination")).toString(),
        [result](const QString& error) { result->success(error.isEmpty()); },
        call.argument(QStringLiteral("maxBytes")).toLongLong());
}

} // namespace kadenzo::test
