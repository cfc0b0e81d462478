// The deep-link plug-in: serves the app module's channel "kadenzo/deep_links".
// The app asks "getInitialLink" once (the kadenzo: link of the command line,
// or null) and receives "linkReceived" with every link that a second start
// hands over. Main thread.
//
// Names: the host program keeps the Windows-style names of its window and
// message handling (PascalCase methods), unlike the app's camelCase.
#ifndef KADENZO_DEEP_LINK_PLUGIN_H
#define KADENZO_DEEP_LINK_PLUGIN_H

#include <QObject>

namespace glintel
{
class PluginRegistrar;
}
namespace kadenzo::host
{
class DeepLinkHandover;

class DeepLinkPlugin : public QObject
{
    Q_OBJECT
public:
    static constexpr const char* kChannelName = "kadenzo/deep_links";

    // Lives as long as `handover`; without one only the start link is served.
    static void Register(glintel::PluginRegistrar* registrar, DeepLinkHandover* handover);

private:
    DeepLinkPlugin(glintel::PluginRegistrar* registrar, QObject* parent);
    void Forward(const QString& link);

    glintel::PluginRegistrar* m_registrar;
};

} // namespace kadenzo::host

#endif
