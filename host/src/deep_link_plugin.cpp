#include "deep_link_plugin.h"

#include "command_line.h"
#include "deep_link_handover.h"

#include "glintel/engine.h"
#include "glintel/method_channel.h"
#include "glintel/plugin_registrar.h"

namespace kadenzo::host
{

DeepLinkPlugin::DeepLinkPlugin(glintel::PluginRegistrar* registrar, QObject* parent)
    : QObject(parent), m_registrar(registrar)
{
}

void DeepLinkPlugin::Register(glintel::PluginRegistrar* registrar, DeepLinkHandover* handover)
{
    glintel::Engine* engine = registrar->engine();
    const QString startLink = FindDeepLink(engine->entryArguments());
    const glintel::MethodChannel channel(registrar->messenger(), QLatin1String(kChannelName));
    channel.setMethodCallHandler(
        [startLink](const glintel::MethodCall& call, std::unique_ptr<glintel::MethodResult> result)
        {
            if (call.method != QLatin1String("getInitialLink"))
            {
                result->notImplemented();
                return;
            }
            result->success(startLink.isEmpty() ? QVariant() : QVariant(startLink));
        });
    if (handover)
    {
        auto* plugin = new DeepLinkPlugin(registrar, handover);
        QObject::connect(handover, &DeepLinkHandover::linkReceived, plugin, &DeepLinkPlugin::Forward);
    }
}

void DeepLinkPlugin::Forward(const QString& link)
{
    glintel::MethodChannel(m_registrar->messenger(), QLatin1String(kChannelName))
        .invokeMethod(QStringLiteral("linkReceived"), link);
}

} // namespace kadenzo::host
