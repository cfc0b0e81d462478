// The registrar an engine hands to one plug-in, by the plug-in's name.
#ifndef GLINTEL_PLUGIN_REGISTRAR_H
#define GLINTEL_PLUGIN_REGISTRAR_H

#include <QString>

namespace glintel
{

class BinaryMessenger;
class Engine;

class PluginRegistrar
{
public:
    PluginRegistrar(Engine* engine, const QString& name);

    const QString& name() const { return m_name; }
    Engine* engine() const { return m_engine; }
    // The host's end of the engine's messenger.
    BinaryMessenger* messenger() const;

private:
    Engine* m_engine;
    QString m_name;
};

} // namespace glintel

#endif
