/*
 * Carries method calls over a named channel of a binary messenger. An incoming message is decoded
 * and passed to the handler with a result object that encodes the answer and sends it back. An
 * outgoing call is encoded, sent, and its reply envelope turned into one call on the caller's
 * result.
 */
#include "glintel/method_channel.h"

#include "glintel/standard_method_codec.h"

namespace glintel
{

namespace
{

// The answer of a handled call, encoded and sent back to the caller.
class EnvelopeResult : public MethodResult
{
public:
    explicit EnvelopeResult(BinaryReply reply) : m_reply(std::move(reply)) {}
    // A handler that drops its result unanswered still gives the caller a reply, the empty
    // envelope. This has to happen in this destructor: by the time the base destructor runs, the
    // overrides and m_reply are gone.
    ~EnvelopeResult() override
    {
        if (!isAnswered())
        {
            notImplemented();
        }
    }

protected:
    void onSuccess(const QVariant& result) override
    {
        m_reply(StandardMethodCodec::encodeSuccessEnvelope(result));
    }
    void onError(const QString& code, const QString& message, const QVariant& details) override
    {
        m_reply(StandardMethodCodec::encodeErrorEnvelope(code, message, details));
    }
    void onNotImplemented() override { m_reply(StandardMethodCodec::encodeNotImplementedEnvelope()); }

private:
    BinaryReply m_reply;
};

} // namespace

MethodChannel::MethodChannel(BinaryMessenger* messenger, const QString& name)
    : m_messenger(messenger), m_name(name)
{
}

// An empty handler unregisters the channel. The registered lambda holds its own copy of the
// handler and nothing of this MethodChannel, so it does not depend on the channel object staying
// alive.
void MethodChannel::setMethodCallHandler(MethodCallHandler handler) const
{
    if (!m_messenger)
    {
        return;
    }
    if (!handler)
    {
        m_messenger->setMessageHandler(m_name, nullptr);
        return;
    }
    m_messenger->setMessageHandler(m_name,
                                   [handler](const QByteArray& message, BinaryReply reply)
                                   {
                                       MethodCall call;
                                       QString error;
                                       if (!StandardMethodCodec::decodeMethodCall(message, &call, &error))
                                       {
                                           reply(StandardMethodCodec::encodeErrorEnvelope(
                                               QStringLiteral("malformed-call"), error, QVariant()));
                                           return;
                                       }
                                       handler(call, std::make_unique<EnvelopeResult>(std::move(reply)));
                                   });
}

void MethodChannel::invokeMethod(const QString& method, const QVariant& arguments,
                                 std::unique_ptr<MethodResult> result) const
{
    if (!m_messenger)
    {
        return;
    }
    const QByteArray message = StandardMethodCodec::encodeMethodCall(MethodCall{method, arguments});
    // An encoded call holds at least the type tag of its name, so an empty message can only mean
    // that encoding failed. The error is then reported before invokeMethod returns, while replies
    // from the messenger arrive later through the event loop.
    if (message.isEmpty())
    {
        if (result)
        {
            result->error(QStringLiteral("unencodable-arguments"),
                          QStringLiteral("The arguments hold a value the codec cannot encode"));
        }
        return;
    }
    if (!result)
    {
        m_messenger->send(m_name, message);
        return;
    }
    // The messenger copies reply callbacks, so the lambda must be copyable, which a captured
    // unique_ptr would prevent.
    std::shared_ptr<MethodResult> shared(std::move(result));
    m_messenger->send(m_name, message,
                      [shared](const QByteArray& envelope)
                      {
                          MethodReply reply;
                          QString error;
                          if (!StandardMethodCodec::decodeEnvelope(envelope, &reply, &error))
                          {
                              shared->error(QStringLiteral("malformed-reply"), error);
                              return;
                          }
                          switch (reply.kind)
                          {
                          case MethodReply::Kind::Success:
                              shared->success(reply.value);
                              break;
                          case MethodReply::Kind::Error:
                              shared->error(reply.errorCode, reply.errorMessage, reply.value);
                              break;
                          // The empty envelope ends up here, so a missing peer, a channel without
                          // a handler and an unanswered call all look the same to the caller.
                          case MethodReply::Kind::NotImplemented:
                              shared->notImplemented();
                              break;
                          }
                      });
}

} // namespace glintel
