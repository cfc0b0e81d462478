// A named method channel with the standard method codec on one end of a
// binary messenger. The channel object is a light handle: a handler set
// through it stays registered with the messenger after the object is gone.
#ifndef GLINTEL_METHOD_CHANNEL_H
#define GLINTEL_METHOD_CHANNEL_H

#include "glintel/binary_messenger.h"
#include "glintel/method_call.h"
#include "glintel/method_result.h"

#include <memory>

namespace glintel
{

class MethodChannel
{
public:
    using MethodCallHandler =
        std::function<void(const MethodCall& call, std::unique_ptr<MethodResult> result)>;

    MethodChannel(BinaryMessenger* messenger, const QString& name);

    const QString& name() const { return m_name; }

    // Sets (or, with an empty function, removes) the handler of incoming
    // calls. A result dropped unanswered answers "not implemented"; a call
    // that cannot be decoded is answered with the error "malformed-call".
    void setMethodCallHandler(MethodCallHandler handler) const;

    // Calls `method` on the other end. The result, when given, receives the
    // answer on the UI thread; an undecodable answer becomes the error
    // "malformed-reply". Without a result the answer is ignored.
    void invokeMethod(const QString& method, const QVariant& arguments = QVariant(),
                      std::unique_ptr<MethodResult> result = nullptr) const;

private:
    QPointer<BinaryMessenger> m_messenger;
    QString m_name;
};

} // namespace glintel

#endif
