// The host's side of the channel "com.kadenzo": answers the app module's
// calls and sends the host's own calls.
//
// Names: the host program keeps the Windows-style names of its window and
// message handling (PascalCase methods), unlike the app's camelCase.
#ifndef KADENZO_HOST_CHANNEL_H
#define KADENZO_HOST_CHANNEL_H

#include "authenticated_downloader.h"

#include "glintel/method_call.h"
#include "glintel/method_result.h"

#include <QObject>
#include <memory>

namespace kadenzo::host
{

class GlintelWindow;

class HostChannel : public QObject
{
    Q_OBJECT
public:
    static constexpr const char* kName = "com.kadenzo";

    // `apiBases`: the origins that the downloads' access token belongs to.
    HostChannel(GlintelWindow* window, const QList<QUrl>& apiBases);

    AuthenticatedDownloader* Downloader() { return &m_downloader; }

    // Registers HandleHostMethodCall on the engine's messenger.
    void Register();
    void HandleHostMethodCall(const glintel::MethodCall& call, std::unique_ptr<glintel::MethodResult> result);
    // A host-to-app call; the app's answer is ignored. Nothing without a view.
    void Send(const QString& method, const QVariantMap& arguments);

private:
    GlintelWindow* m_window;
    bool m_layoutReportedToKit = false;
    AuthenticatedDownloader m_downloader;
};

} // namespace kadenzo::host

#endif
