/*
 * Bridges the host's method channel to the linkReceived signal. start() asks for the initial link
 * and then installs a handler for later ones; both routes drop empty links. Without a messenger it
 * logs and does neither.
 */
#include "services/shell/deep_link_receiver.h"

#include "glintel/method_channel.h"

#include <QDebug>
#include <QPointer>

namespace kadenzo
{

DeepLinkReceiver::DeepLinkReceiver(glintel::BinaryMessenger* messenger, QObject* parent)
    : QObject(parent), m_messenger(messenger)
{
}

DeepLinkReceiver::~DeepLinkReceiver()
{
    if (m_messenger)
    {
        // The channel object in start() was a local one, so another of the same name is made here
        // to take the handler off.
        glintel::MethodChannel(m_messenger, QLatin1String(kChannelName)).setMethodCallHandler(nullptr);
    }
}

void DeepLinkReceiver::start()
{
    if (!m_messenger)
    {
        qDebug().noquote() << "Deep link initial setup error: no host channel";
        return;
    }
    const glintel::MethodChannel channel(m_messenger, QLatin1String(kChannelName));
    // A reply or call may arrive after the receiver is deleted; the QPointer is null by then and
    // the link is dropped.
    QPointer<DeepLinkReceiver> self(this);
    channel.invokeMethod(
        QStringLiteral("getInitialLink"), QVariant(),
        std::make_unique<glintel::MethodResultFunctions>(
            [self](const QVariant& link)
            {
                if (self && !link.toString().isEmpty())
                {
                    emit self->linkReceived(link.toString());
                }
            },
            [](const QString& code, const QString& message, const QVariant&)
            { qDebug().noquote() << "Deep link initial setup error: " + code + QLatin1Char(' ') + message; },
            []
            { qDebug().noquote() << "Deep link initial setup error: getInitialLink is not implemented"; }));
    channel.setMethodCallHandler(
        [self](const glintel::MethodCall& call, std::unique_ptr<glintel::MethodResult> result)
        {
            if (call.method != QLatin1String("linkReceived"))
            {
                result->notImplemented();
                return;
            }
            // Checked before toString(), which would turn a number such as 5 into the text "5".
            if (call.arguments.typeId() != QMetaType::QString)
            {
                qDebug().noquote() << "Deep link stream error: a link must be a text";
                result->error(QStringLiteral("invalid-arguments"));
                return;
            }
            // An empty link emits nothing but is still answered with success.
            if (self && !call.arguments.toString().isEmpty())
            {
                emit self->linkReceived(call.arguments.toString());
            }
            result->success();
        });
}

} // namespace kadenzo
