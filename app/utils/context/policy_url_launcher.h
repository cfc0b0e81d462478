#pragma once

#include <QString>

namespace kadenzo
{

// Opens the privacy notice and the terms in the app's language, each after
// logging where it was opened from (a PolicyLocation value, e.g. "signUp").
// UI thread.
namespace PolicyUrlLauncher
{
void openPrivacyPolicy(const QString& location);
void openTermsOfUse(const QString& location);
} // namespace PolicyUrlLauncher

// The tablet test of the screens that restrict the orientation: never a
// tablet on the desktop.
namespace PlatformUtils
{
inline bool isTablet()
{
    return false;
}
} // namespace PlatformUtils

} // namespace kadenzo
