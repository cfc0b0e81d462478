#include "services/storage/media_cache_root.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace kadenzo
{

QString mediaCacheRoot()
{
    // Not the shared temporary folder: other local users could read or
    // plant files there.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty())
    {
        return QString();
    }
    const QString root = base + QStringLiteral("/kadenzo");
    if (!QDir().mkpath(root) ||
        !QFile::setPermissions(root,
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
    {
        return QString();
    }
    return root;
}

} // namespace kadenzo
