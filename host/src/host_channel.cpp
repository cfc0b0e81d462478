#include "host_channel.h"

#include "glintel_window.h"
#include "host_menu.h"

#include "glintel/method_channel.h"
#include "glintel/view_controller.h"

#include <QPointer>
#include <QTimeZone>
#include <QUrl>
#include <QtDebug>

namespace kadenzo::host
{

HostChannel::HostChannel(GlintelWindow* window, const QList<QUrl>& apiBases)
    : QObject(window), m_window(window), m_downloader(apiBases, this)
{
}

void HostChannel::Register()
{
    glintel::ViewController* controller = m_window->ViewController();
    if (!controller || !controller->engine())
    {
        return;
    }
    QPointer<HostChannel> self(this);
    glintel::MethodChannel(controller->engine()->messenger(), QLatin1String(kName))
        .setMethodCallHandler(
            [self](const glintel::MethodCall& call, std::unique_ptr<glintel::MethodResult> result)
            {
                if (self)
                {
                    self->HandleHostMethodCall(call, std::move(result));
                }
            });
}

void HostChannel::HandleHostMethodCall(const glintel::MethodCall& call,
                                       std::unique_ptr<glintel::MethodResult> result)
{
    const QString& method = call.method;
    if (method == QStringLiteral("getTimeZone"))
    {
        result->success(QString::fromUtf8(QTimeZone::systemTimeZoneId()));
        return;
    }
    if (method == QStringLiteral("downloadBinaryFileOnPlatform") &&
        call.argument(QStringLiteral("destination")).isValid())
    {
        // Straight into the app's file, never whole in memory.
        std::shared_ptr<glintel::MethodResult> reply(std::move(result));
        const QString url = call.argument(QStringLiteral("url")).toString();
        m_downloader.Download(
            url, call.argument(QStringLiteral("headers")).toString(),
            call.argument(QStringLiteral("destination")).toString(),
            [reply, url](const QString& error)
            {
                if (!error.isEmpty())
                {
                    qWarning().noquote()
                        << "Download of"
                        << QUrl(url).adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery).toDisplayString()
                        << "failed:" << error;
                }
                reply->success(error.isEmpty());
            },
            call.argument(QStringLiteral("maxBytes")).toLongLong());
        return;
    }
    if (method == QStringLiteral("downloadBinaryFileOnPlatform"))
    {
        std::shared_ptr<glintel::MethodResult> reply(std::move(result));
        m_downloader.DownloadBytes(call.argument(QStringLiteral("url")).toString(),
                                   call.argument(QStringLiteral("headers")).toString(),
                                   [reply](const std::optional<QByteArray>& body)
                                   { reply->success(body ? QVariant(*body) : QVariant()); });
        return;
    }
    if (m_window->Menu() && m_window->Menu()->ApplyPlaybackState(method))
    {
        result->success(true);
        return;
    }
    if (method == QStringLiteral("toggleFingerDrumming"))
    {
        m_window->SetFingerDrumming(call.argument(QStringLiteral("enabled")).toBool());
        result->success(true);
        // The app module's first call comes from its drum-kit model as it
        // starts; the layout reports before it (the one after creation
        // among them) found no model and were dropped, so it gets the
        // layout again now.
        if (!m_layoutReportedToKit)
        {
            m_layoutReportedToKit = true;
            m_window->SendKeyboardLayout();
        }
        return;
    }
    if (method == QStringLiteral("windowsInputFieldFocusChanged"))
    {
        m_window->SetTextFieldFocused(call.argument(QStringLiteral("enabled")).toBool());
        result->success(true);
        return;
    }
    result->notImplemented();
}

void HostChannel::Send(const QString& method, const QVariantMap& arguments)
{
    glintel::ViewController* controller = m_window->ViewController();
    if (!controller || !controller->engine())
    {
        return;
    }
    glintel::MethodChannel(controller->engine()->messenger(), QLatin1String(kName))
        .invokeMethod(method, arguments);
}

} // namespace kadenzo::host
