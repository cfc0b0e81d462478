#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace kadenzo
{

// Files holding the user's profile (name, e-mail, date of birth, location)
// are for their owner only (0600), and so are the folders of the program's
// data and configuration (0700), like the media cache folder.

// Takes access for anyone else away from `path` if it exists; creates
// nothing.
inline bool restrictToOwner(const QString& path)
{
    return !QFile::exists(path) ||
           QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Creates the folder `path` and its missing parents for their owner only
// (0700), and takes access for anyone else away from `path` itself if it
// was there before: one of the program's own folders (its data or its
// configuration). Existing parents stay as they are. False when either fails.
inline bool makeOwnerOnlyFolder(const QString& path)
{
    const QFileDevice::Permissions ownerOnly =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList missing;
    for (QString at = folder; !QFileInfo::exists(at);)
    {
        missing.prepend(at);
        const QString parent = QFileInfo(at).path();
        if (parent == at)
        {
            break;
        }
        at = parent;
    }
    for (const QString& each : missing)
    {
        // Made with this mode (less the umask), never wider for a moment.
        if (!QDir().mkdir(each, ownerOnly) && !QFileInfo(each).isDir())
        {
            return false;
        }
    }
    return QFileInfo(folder).isDir() && QFile::setPermissions(folder, ownerOnly);
}

// Creates `path` (and its folder, see makeOwnerOnlyFolder) if missing, with
// no access for anyone else from the start, and takes such access away from
// a file created before. False when either fails.
inline bool makeOwnerOnlyFile(const QString& path)
{
    if (!makeOwnerOnlyFolder(QFileInfo(path).absolutePath()))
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
