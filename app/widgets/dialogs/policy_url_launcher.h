#pragma once

#include <QString>

namespace kadenzo
{

// Opens the privacy notice and the terms in the app's language, each after
// logging where it was opened from (a PolicyLocation value, e.g. "signUp").
// When no browser takes the page, its address is shown to be copied, as
// for the other pages of ours. UI thread.
namespace PolicyUrlLauncher
{
void openPrivacyPolicy(const QString& location);
void openTermsOfUse(const QString& location);
} // namespace PolicyUrlLauncher

} // namespace kadenzo
