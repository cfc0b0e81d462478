/*
 * Holds one shared record, created on first use and never destroyed.
 */
#include "services/startup/package_info.h"

namespace kadenzo
{

PackageInfo& packageInfo()
{
    static PackageInfo* info = new PackageInfo();
    return *info;
}

} // namespace kadenzo
