/*
 * Works out the download address from the environment variable or, when that is unset or empty,
 * from the build setting of the configured backend environment.
 */
#include "services/downloads/download_settings.h"

#include "services/api/backend_services.h"

#ifndef KADENZO_DOWNLOAD_BASE_URL
#define KADENZO_DOWNLOAD_BASE_URL ""
#endif
#ifndef KADENZO_STAGING_DOWNLOAD_BASE_URL
#define KADENZO_STAGING_DOWNLOAD_BASE_URL ""
#endif

namespace kadenzo::DownloadSettings
{

QString downloadBase()
{
    QString base = qEnvironmentVariable("KADENZO_DOWNLOAD_BASE_URL");
    if (base.isEmpty())
    {
        base = BackendServices::configuredEnvironment() == Environment::staging
                   ? QStringLiteral(KADENZO_STAGING_DOWNLOAD_BASE_URL)
                   : QStringLiteral(KADENZO_DOWNLOAD_BASE_URL);
    }
    // Strips repeated slashes too, so a base ending in "//" does not double the slash that starts
    // an appended path.
    while (base.endsWith(QLatin1Char('/')))
    {
        base.chop(1);
    }
    return base;
}

QUrl howToPlayVideo()
{
    return QUrl(downloadBase() + QStringLiteral("/downloads/onboarding-how-to-play.mp4"));
}

} // namespace kadenzo::DownloadSettings
