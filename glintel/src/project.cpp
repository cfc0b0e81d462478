/*
 * Builds a project's paths under its data folder as given; they become absolute only through
 * resolve().
 */
#include "glintel/project.h"

#include <QCoreApplication>
#include <QDir>

namespace glintel
{

Project::Project(const QString& dataFolder)
    : m_assetsPath(dataFolder + QStringLiteral("/glintel_assets")),
      m_icuDataPath(dataFolder + QStringLiteral("/icudtl.dat")),
      m_appModulePath(dataFolder + QStringLiteral("/app.so"))
{
}

// With the program in /opt/demo, "data/app.so" becomes "/opt/demo/data/app.so", whatever the
// working directory is.
QString Project::resolve(const QString& path)
{
    if (QDir::isAbsolutePath(path))
    {
        return QDir::cleanPath(path);
    }
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(path));
}

} // namespace glintel
