#pragma once

#include <QString>

namespace kadenzo
{

// The running package, recorded at start-up and read afterwards (the
// settings' version row). UI thread.
struct PackageInfo
{
    QString appName;
    QString packageName;
    QString version;
    // Always "381": the platform's build number is replaced by this constant.
    QString buildNumber;
    QString buildSignature;
};

} // namespace kadenzo
