#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace kadenzo
{

// Files holding the user's profile (name, e-mail, date of birth, location)
// are for their owner only (0600), like the media cache folder.

// Takes access for anyone else away from `path` if it exists; creates
// nothing.
inline bool restrictToOwner(const QString& path)
{
    return !QFile::exists(path) ||
           QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Creates `path` (and its folder) if missing, with no access for anyone
// else from the start, and takes such access away from a file created
// before. False when either fails.
inline bool makeOwnerOnlyFile(const QString& path)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
    {
        return false;
    }
    QFile file(path);
    // Created with this mode; an existing file is only opened.
    if (!file.open(QIODevice::ReadWrite, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
    {
        return false;
    }
    file.close();
    return restrictToOwner(path);
}

} // namespace kadenzo
