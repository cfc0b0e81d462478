/*
 * Sends http and https links opened through QDesktopServices to the recorder's open slot instead
 * of a browser, from its construction until its destruction.
 */
#include "url_recorder.h"

#include <QDesktopServices>

namespace kadenzo::test
{

UrlRecorder::UrlRecorder()
{
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
}

UrlRecorder::~UrlRecorder()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
}

} // namespace kadenzo::test
