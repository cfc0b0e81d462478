// The standard method codec: method calls and reply envelopes over the
// standard message codec.
//
//   call:            value(name string) value(arguments)
//   success reply:   0x00 value(result)
//   error reply:     0x01 value(code string) value(message string or null) value(details)
//   not implemented: the empty message
#ifndef GLINTEL_STANDARD_METHOD_CODEC_H
#define GLINTEL_STANDARD_METHOD_CODEC_H

#include "glintel/method_call.h"

#include <QByteArray>

namespace glintel
{

struct MethodReply
{
    enum class Kind
    {
        Success,
        Error,
        NotImplemented
    };
    Kind kind = Kind::NotImplemented;
    QVariant value; // success value or error details
    QString errorCode;
    QString errorMessage;
};

class StandardMethodCodec
{
public:
    static QByteArray encodeMethodCall(const MethodCall& call);
    static bool decodeMethodCall(const QByteArray& message, MethodCall* call, QString* error = nullptr);

    static QByteArray encodeSuccessEnvelope(const QVariant& result);
    static QByteArray encodeErrorEnvelope(const QString& code, const QString& message,
                                          const QVariant& details);
    static QByteArray encodeNotImplementedEnvelope() { return QByteArray(); }
    static bool decodeEnvelope(const QByteArray& envelope, MethodReply* reply, QString* error = nullptr);
};

} // namespace glintel

#endif
