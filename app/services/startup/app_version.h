#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace kadenzo
{

class Preferences;

// a.b.c as a × 100000 + b × 1000 + c (a.b as a.b.0; parts after the third
// ignored). None for a text that is not a version: a single part, or a part
// that is not a decimal integer.
std::optional<int64_t> getExtendedVersionNumber(const QString& version);

// The running package version: the program's version up to any "+".
QString runningVersion(const QString& programVersion);

// Start-up steps 7 and 8: when the first-run guide was finished once
// ("tried_onboarding"), a stored "version" older than `running` sets
// "show_app_update"; a stored text that is no version counts as 0. Then
// `running` is stored under "version".
void recordRunningVersion(Preferences& preferences, const QString& running);

} // namespace kadenzo
