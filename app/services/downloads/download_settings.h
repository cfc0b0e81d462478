#pragma once

#include <QString>
#include <QUrl>

namespace kadenzo
{

// Where the app's large downloadable media live, per backend environment:
// the build settings KADENZO_DOWNLOAD_BASE_URL (production) and
// KADENZO_STAGING_DOWNLOAD_BASE_URL, which the environment variable
// KADENZO_DOWNLOAD_BASE_URL overrides at run time. Any thread.
namespace DownloadSettings
{
// The base address in use (no trailing slash).
QString downloadBase();
// The first-run guide's how-to-play video: the base + "/downloads/onboarding-how-to-play.mp4".
QUrl howToPlayVideo();
} // namespace DownloadSettings

} // namespace kadenzo
