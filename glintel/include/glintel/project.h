// What the runtime runs: the assets folder, the ICU data file, the app
// module and its entry arguments. Relative paths are resolved against the
// program's own folder.
#ifndef GLINTEL_PROJECT_H
#define GLINTEL_PROJECT_H

#include <QString>
#include <string>
#include <vector>

namespace glintel
{

class Project
{
public:
    // A project laid out in `dataFolder`: "<data>/glintel_assets",
    // "<data>/icudtl.dat" and the app module "<data>/app.so".
    explicit Project(const QString& dataFolder);

    const QString& assetsPath() const { return m_assetsPath; }
    const QString& icuDataPath() const { return m_icuDataPath; }
    const QString& appModulePath() const { return m_appModulePath; }
    void setAppModulePath(const QString& path) { m_appModulePath = path; }
    const QString& entrypoint() const { return m_entrypoint; }

    const std::vector<std::string>& entryArguments() const { return m_entryArguments; }
    void setEntryArguments(std::vector<std::string> arguments) { m_entryArguments = std::move(arguments); }

    // `path` made absolute against the program's folder.
    static QString resolve(const QString& path);

private:
    QString m_assetsPath;
    QString m_icuDataPath;
    QString m_appModulePath;
    QString m_entrypoint;
    std::vector<std::string> m_entryArguments;
};

} // namespace glintel

#endif
