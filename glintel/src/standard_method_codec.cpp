/*
 * Turns method calls and their replies into bytes and back, on top of StandardMessageCodec, which
 * reads and writes the single values. A call is two values in a row, the name and the arguments. A
 * reply starts with a kind byte, 0 for success and 1 for an error, and an empty reply means not
 * implemented. The decoders move one offset through the message and fill the output only once
 * every check has passed, so a failed decode leaves it as it was.
 */
#include "glintel/standard_method_codec.h"

#include "glintel/standard_message_codec.h"

namespace glintel
{

namespace
{

// The result is false so that a decoder can store the text and fail in one return statement. A
// null error drops the text.
bool setError(QString* error, const QString& text)
{
    if (error)
    {
        *error = text;
    }
    return false;
}

} // namespace

QByteArray StandardMethodCodec::encodeMethodCall(const MethodCall& call)
{
    QByteArray buffer;
    StandardMessageCodec::writeValue(buffer, call.method);
    if (!StandardMessageCodec::writeValue(buffer, call.arguments))
    {
        // The name is already in the buffer, so the whole buffer is given up rather than returned
        // as half a call.
        return QByteArray();
    }
    return buffer;
}

bool StandardMethodCodec::decodeMethodCall(const QByteArray& message, MethodCall* call, QString* error)
{
    int offset = 0;
    QVariant method;
    QVariant arguments;
    if (!StandardMessageCodec::readValue(message, &offset, &method, error))
    {
        return false;
    }
    if (method.typeId() != QMetaType::QString)
    {
        return setError(error, QStringLiteral("method name is not a text"));
    }
    if (!StandardMessageCodec::readValue(message, &offset, &arguments, error))
    {
        return false;
    }
    // The two values must use up the message: in 7, 1, 'a', 0, 0 the arguments end at offset 4 of
    // 5, so it is refused.
    if (offset != message.size())
    {
        return setError(error, QStringLiteral("trailing bytes after the method call"));
    }
    call->method = method.toString();
    call->arguments = arguments;
    return true;
}

QByteArray StandardMethodCodec::encodeSuccessEnvelope(const QVariant& result)
{
    QByteArray buffer;
    buffer.append(char(0));
    if (!StandardMessageCodec::writeValue(buffer, result))
    {
        // The half-written success buffer is abandoned, but the caller still gets a reply it can
        // send.
        return encodeErrorEnvelope(QStringLiteral("unencodable-result"),
                                   QStringLiteral("The result holds a value the codec cannot encode"),
                                   QVariant());
    }
    return buffer;
}

QByteArray StandardMethodCodec::encodeErrorEnvelope(const QString& code, const QString& message,
                                                    const QVariant& details)
{
    QByteArray buffer;
    buffer.append(char(1));
    StandardMessageCodec::writeValue(buffer, code);
    // A null message travels as a null value and decodes to a null string again.
    StandardMessageCodec::writeValue(buffer, message.isNull() ? QVariant() : QVariant(message));
    // A failed write may leave part of the details behind, so this length is what the buffer is
    // cut back to. A null then takes their place, because the decoder expects three values after
    // the kind byte.
    const auto beforeDetails = buffer.size();
    if (!StandardMessageCodec::writeValue(buffer, details))
    {
        buffer.truncate(beforeDetails);
        buffer.append(char(StandardMessageCodec::kNull));
    }
    return buffer;
}

bool StandardMethodCodec::decodeEnvelope(const QByteArray& envelope, MethodReply* reply, QString* error)
{
    if (envelope.isEmpty())
    {
        *reply = MethodReply();
        reply->kind = MethodReply::Kind::NotImplemented;
        return true;
    }
    const quint8 kind = quint8(envelope.at(0));
    int offset = 1;
    MethodReply decoded;
    if (kind == 0)
    {
        decoded.kind = MethodReply::Kind::Success;
        if (!StandardMessageCodec::readValue(envelope, &offset, &decoded.value, error))
        {
            return false;
        }
    }
    else if (kind == 1)
    {
        decoded.kind = MethodReply::Kind::Error;
        QVariant code;
        QVariant message;
        if (!StandardMessageCodec::readValue(envelope, &offset, &code, error) ||
            !StandardMessageCodec::readValue(envelope, &offset, &message, error) ||
            !StandardMessageCodec::readValue(envelope, &offset, &decoded.value, error))
        {
            return false;
        }
        if (code.typeId() != QMetaType::QString)
        {
            return setError(error, QStringLiteral("error code is not a text"));
        }
        // An invalid QVariant is a null message, which is allowed; the code above has no such
        // exception.
        if (message.isValid() && message.typeId() != QMetaType::QString)
        {
            return setError(error, QStringLiteral("error message is neither text nor null"));
        }
        decoded.errorCode = code.toString();
        decoded.errorMessage = message.toString();
    }
    else
    {
        return setError(error, QStringLiteral("unknown envelope kind %1").arg(kind));
    }
    if (offset != envelope.size())
    {
        return setError(error, QStringLiteral("trailing bytes after the reply"));
    }
    *reply = decoded;
    return true;
}

} // namespace glintel
