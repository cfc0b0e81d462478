#include "plugin_registrant.h"

#include "glintel/engine.h"

namespace kadenzo::host
{

namespace
{

// Each plug-in takes its registrar. Those the app module reaches get their
// Linux implementation with the app code that uses them; the others (the
// authentication kit, screen brightness, sharing, video libraries) have no
// counterpart here and do nothing.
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

void RegisterPlugins(glintel::Engine* engine)
{
    for (const QString& name : PluginNames())
    {
        RegisterStandIn(engine->getRegistrarForPlugin(name));
    }
}

} // namespace kadenzo::host
