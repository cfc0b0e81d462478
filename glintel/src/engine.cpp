/*
 * Starts an app module and holds what it shares with the host: a connected pair of messengers, the
 * native ports and one registrar per plug-in name. run() loads the module and calls its entry
 * point, which gets the engine and returns the root widget. The engine deletes that widget unless
 * takeRootWidget() has handed it over first.
 */
#include "glintel/engine.h"

#include "glintel/app_entry.h"

#include <QFileInfo>
#include <QLibrary>

namespace glintel
{

Engine::Engine(const Project& project, QObject* parent)
    : QObject(parent), m_project(project), m_hostMessenger(new BinaryMessenger(this)),
      m_appMessenger(new BinaryMessenger(this)), m_nativePorts(new NativePorts(this))
{
    BinaryMessenger::connectPair(m_hostMessenger, m_appMessenger);
}

// Runs before QObject deletes the child messengers and ports, so they still exist while the root
// widget is destroyed. After takeRootWidget() the pointer is null and the delete does nothing.
Engine::~Engine()
{
    delete m_rootWidget.data();
}

bool Engine::run()
{
    const QString path = Project::resolve(m_project.appModulePath());
    if (!QFileInfo(path).isFile())
    {
        m_error = QStringLiteral("The app module %1 does not exist").arg(path);
        return false;
    }
    // The module stays loaded for the rest of the process: its code is
    // behind every widget and handler it created.
    QLibrary library(path);
    if (!library.load())
    {
        m_error = library.errorString();
        return false;
    }
    auto entry = reinterpret_cast<GlintelAppMainFunction>(library.resolve(GLINTEL_APP_MAIN_NAME));
    if (!entry)
    {
        m_error =
            QStringLiteral("The app module has no entry point %1").arg(QLatin1String(GLINTEL_APP_MAIN_NAME));
        return false;
    }
    // The pointers refer to strings kept in m_project, but the array itself ends with run(). Two
    // arguments give argc 2 and three slots, the last one null.
    std::vector<const char*> argv;
    for (const std::string& argument : m_project.entryArguments())
    {
        argv.push_back(argument.c_str());
    }
    const int argc = int(argv.size());
    argv.push_back(nullptr);
    m_rootWidget = entry(this, argc, argv.data());
    if (!m_rootWidget)
    {
        m_error = QStringLiteral("The app module's entry point gave no root view");
        return false;
    }
    return true;
}

QWidget* Engine::takeRootWidget()
{
    QWidget* root = m_rootWidget.data();
    m_rootWidget.clear();
    return root;
}

QString Engine::assetsPath() const
{
    return Project::resolve(m_project.assetsPath());
}

PluginRegistrar* Engine::getRegistrarForPlugin(const QString& name)
{
    for (const auto& registrar : m_registrars)
    {
        if (registrar->name() == name)
        {
            return registrar.get();
        }
    }
    // Each registrar is a separate heap object, so pointers given out earlier stay valid when the
    // list grows.
    m_registrars.push_back(std::make_unique<PluginRegistrar>(this, name));
    return m_registrars.back().get();
}

QStringList Engine::registeredPluginNames() const
{
    QStringList names;
    for (const auto& registrar : m_registrars)
    {
        names.append(registrar->name());
    }
    return names;
}

void Engine::reloadSystemFonts()
{
    // Qt follows fontconfig by itself; a repaint picks up the new fonts.
    if (m_rootWidget)
    {
        m_rootWidget->update();
    }
}

} // namespace glintel
