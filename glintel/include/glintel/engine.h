// The runtime engine: loads the app module, runs its entry point and owns
// the two ends of the messenger, the native ports and the plug-in
// registrars.
#ifndef GLINTEL_ENGINE_H
#define GLINTEL_ENGINE_H

#include "glintel/binary_messenger.h"
#include "glintel/native_ports.h"
#include "glintel/plugin_registrar.h"
#include "glintel/project.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <vector>

namespace glintel
{

class Engine : public QObject
{
    Q_OBJECT
public:
    explicit Engine(const Project& project, QObject* parent = nullptr);
    ~Engine() override;

    // Loads the app module and runs its entry point. False (see
    // errorString()) when the module is missing, cannot be loaded, lacks the
    // entry point or returns no root widget.
    bool run();
    const QString& errorString() const { return m_error; }

    // The root widget the entry point returned; the caller takes ownership.
    QWidget* takeRootWidget();

    const Project& project() const { return m_project; }
    QString assetsPath() const;
    const std::vector<std::string>& entryArguments() const { return m_project.entryArguments(); }

    // The host's end and the app module's end of the messenger.
    BinaryMessenger* messenger() const { return m_hostMessenger; }
    BinaryMessenger* appMessenger() const { return m_appMessenger; }
    NativePorts* nativePorts() const { return m_nativePorts; }

    // The registrar of the plug-in `name`, created on first request; the
    // names are kept in the order of their first request.
    PluginRegistrar* getRegistrarForPlugin(const QString& name);
    QStringList registeredPluginNames() const;

    // Re-reads the system fonts and redraws.
    void reloadSystemFonts();

private:
    Project m_project;
    QString m_error;
    BinaryMessenger* m_hostMessenger;
    BinaryMessenger* m_appMessenger;
    NativePorts* m_nativePorts;
    std::vector<std::unique_ptr<PluginRegistrar>> m_registrars;
    QPointer<QWidget> m_rootWidget;
};

} // namespace glintel

#endif
