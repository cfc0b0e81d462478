/*
 * Keeps a non-owning pointer to the engine and asks it for the messenger each time.
 */
#include "glintel/plugin_registrar.h"

#include "glintel/engine.h"

namespace glintel
{

PluginRegistrar::PluginRegistrar(Engine* engine, const QString& name) : m_engine(engine), m_name(name) {}

BinaryMessenger* PluginRegistrar::messenger() const
{
    return m_engine->messenger();
}

} // namespace glintel
