#include "plugin_registrant.h"

#include "deep_link_plugin.h"

#include "glintel/engine.h"

namespace kadenzo::host
{

namespace
{

// Each plug-in takes its registrar. The deep-link plug-in is the host's;
// connectivity and URL opening live in the app module (Qt's network
// information and desktop services); the others (the authentication kit,
// screen brightness, sharing, video libraries) have no counterpart here and
// do nothing.
void RegisterStandIn(glintel::PluginRegistrar* registrar)
{
    Q_UNUSED(registrar);
}

} // namespace

QStringList PluginNames()
{
    return {
        QStringLiteral("DeepLinkHandoverPlugin"),  QStringLiteral("ConnectivityPlugin"),
        QStringLiteral("FileChooserPlugin"),       QStringLiteral("AuthKitPlugin"),
        QStringLiteral("AuthKitCorePlugin"),       QStringLiteral("TimeZonePlugin"),
        QStringLiteral("VideoPlaybackLibsPlugin"), QStringLiteral("VideoPlaybackPlugin"),
        QStringLiteral("ScreenBrightnessPlugin"),  QStringLiteral("SharePlugin"),
        QStringLiteral("UrlOpenerPlugin"),
    };
}

void RegisterPlugins(glintel::Engine* engine, DeepLinkHandover* deepLinks)
{
    for (const QString& name : PluginNames())
    {
        glintel::PluginRegistrar* registrar = engine->getRegistrarForPlugin(name);
        if (name == QLatin1String("DeepLinkHandoverPlugin"))
        {
            DeepLinkPlugin::Register(registrar, deepLinks);
        }
        else
        {
            RegisterStandIn(registrar);
        }
    }
}

} // namespace kadenzo::host
