// Registers the program's plug-ins with the engine, in a fixed order.
#ifndef KADENZO_PLUGIN_REGISTRANT_H
#define KADENZO_PLUGIN_REGISTRANT_H

#include <QStringList>

namespace glintel
{
class Engine;
}

namespace kadenzo::host
{

// The plug-in names in registration order.
QStringList PluginNames();

void RegisterPlugins(glintel::Engine* engine);

} // namespace kadenzo::host

#endif
