// Receive ports for messages from native code: the Qt side of the native-API
// table in native_api.h.
//
// Native code posts a Lumo_CObject with "Lumo_PostCObject" from any thread.
// The post deep-copies the object into a QVariant (null, bool, int, qlonglong,
// double, QString, QVariantList) before it returns, and the copy reaches the
// port's handler on the UI thread, in post order. Posting to a port that is
// closed (or was never opened) gives false.
#ifndef GLINTEL_NATIVE_PORTS_H
#define GLINTEL_NATIVE_PORTS_H

#include "glintel/native_api.h"

#include <QHash>
#include <QObject>
#include <QVariant>
#include <functional>

namespace glintel
{

using NativeMessageHandler = std::function<void(const QVariant& message)>;

class NativePorts : public QObject
{
    Q_OBJECT
public:
    // Deepest nesting of arrays that a post accepts.
    static constexpr int kMaxDepth = 64;

    explicit NativePorts(QObject* parent = nullptr);
    ~NativePorts() override; // closes every port it opened

    // Opens a port whose messages go to `handler`; returns its identifier
    // (never LUMO_ILLEGAL_PORT). Call on the UI thread.
    Lumo_Port openReceivePort(NativeMessageHandler handler);
    // Closes the port; messages already posted to it are dropped.
    void closePort(Lumo_Port port);

    // The table handed to native code; lives for the process.
    static const LumoApi* lumoApi();
    // What "Lumo_PostCObject" does.
    static bool postCObject(Lumo_Port port, const Lumo_CObject* message);
    // The deep copy: false for a malformed object (unknown type, negative
    // length, missing element, nesting deeper than kMaxDepth).
    static bool toVariant(const Lumo_CObject* object, QVariant* value);

private:
    void deliver(Lumo_Port port, const QVariant& message);

    QHash<Lumo_Port, NativeMessageHandler> m_handlers;
};

} // namespace glintel

#endif
