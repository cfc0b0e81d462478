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
class DeepLinkHandover;

// The plug-in names in registration order.
QStringList PluginNames();

// `deepLinks` feeds the deep-link plug-in (may be null).
void RegisterPlugins(glintel::Engine* engine, DeepLinkHandover* deepLinks = nullptr);

} // namespace kadenzo::host

#endif
