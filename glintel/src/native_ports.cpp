/*
 * Takes messages posted by native code on any thread to handlers on the UI thread. A process-wide
 * registry maps each open port to its NativePorts object, which keeps the handlers. A post copies
 * the message, looks up the owner under the registry's lock and queues a call to deliver(), which
 * finds the handler when the event loop gets there.
 */
#include "glintel/native_ports.h"

#include <QHash>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QVariantList>
#include <cstring>

namespace glintel
{

namespace
{

// Which NativePorts object owns which open port. Posts come from any thread.
struct PortRegistry
{
    // Guards owners and nextPort. Handlers run without it, so they may open and close ports
    // themselves.
    QMutex mutex;
    QHash<Lumo_Port, NativePorts*> owners;
    // Counts up and numbers are not handed out again after a close, so a late message cannot reach
    // a newer port.
    Lumo_Port nextPort = 1;
};

PortRegistry& registry()
{
    static PortRegistry instance;
    return instance;
}

// Copies recursively and writes to value only on success. The top object has depth 0 and each
// array adds one, so an int inside 64 nested arrays is accepted and one inside 65 is refused. The
// null test covers array elements as well as the message itself.
bool convert(const Lumo_CObject* object, QVariant* value, int depth)
{
    if (!object || depth > NativePorts::kMaxDepth)
    {
        return false;
    }
    // A native library may post any number as the type: read it as the
    // integer it is, not as the enumeration (whose other values are undefined).
    static_assert(sizeof(Lumo_CObject_Type) == sizeof(int), "the type field is an int");
    int type = 0;
    std::memcpy(&type, &object->type, sizeof type);
    switch (type)
    {
    case Lumo_CObject_kNull:
        *value = QVariant();
        return true;
    case Lumo_CObject_kBool:
        *value = bool(object->value.as_bool);
        return true;
    case Lumo_CObject_kInt32:
        *value = int(object->value.as_int32);
        return true;
    case Lumo_CObject_kInt64:
        *value = qlonglong(object->value.as_int64);
        return true;
    case Lumo_CObject_kDouble:
        *value = object->value.as_double;
        return true;
    case Lumo_CObject_kString:
        *value = object->value.as_string ? QString::fromUtf8(object->value.as_string) : QString();
        return true;
    case Lumo_CObject_kArray:
    {
        const intptr_t length = object->value.as_array.length;
        if (length < 0 || (length > 0 && !object->value.as_array.values))
        {
            return false;
        }
        QVariantList list;
        list.reserve(int(length));
        for (intptr_t i = 0; i < length; ++i)
        {
            QVariant element;
            if (!convert(object->value.as_array.values[i], &element, depth + 1))
            {
                return false;
            }
            list.append(element);
        }
        *value = list;
        return true;
    }
    }
    return false;
}

bool postCObjectEntry(Lumo_Port port, Lumo_CObject* message)
{
    return NativePorts::postCObject(port, message);
}

// The function pointer is stored under a generic type, so the receiver must cast it back to the
// signature of postCObjectEntry before calling it. The null entry marks the end.
const LumoApiEntry kEntries[] = {
    {LUMO_POST_COBJECT_NAME, reinterpret_cast<void (*)(void)>(&postCObjectEntry)},
    {nullptr, nullptr},
};

const LumoApi kApi = {LUMO_API_MAJOR_VERSION, LUMO_API_MINOR_VERSION, kEntries};

} // namespace

NativePorts::NativePorts(QObject* parent) : QObject(parent) {}

NativePorts::~NativePorts()
{
    // Once the ports are out of the registry no new post can find this object. Calls already
    // queued to it are discarded by Qt when the QObject is destroyed.
    PortRegistry& ports = registry();
    QMutexLocker lock(&ports.mutex);
    for (auto it = m_handlers.constBegin(); it != m_handlers.constEnd(); ++it)
    {
        ports.owners.remove(it.key());
    }
}

Lumo_Port NativePorts::openReceivePort(NativeMessageHandler handler)
{
    PortRegistry& ports = registry();
    QMutexLocker lock(&ports.mutex);
    const Lumo_Port port = ports.nextPort++;
    ports.owners.insert(port, this);
    m_handlers.insert(port, std::move(handler));
    return port;
}

void NativePorts::closePort(Lumo_Port port)
{
    PortRegistry& ports = registry();
    QMutexLocker lock(&ports.mutex);
    // A port owned by another NativePorts object stays open.
    if (ports.owners.value(port) == this)
    {
        ports.owners.remove(port);
    }
    m_handlers.remove(port);
}

const LumoApi* NativePorts::lumoApi()
{
    return &kApi;
}

bool NativePorts::toVariant(const Lumo_CObject* object, QVariant* value)
{
    return convert(object, value, 0);
}

bool NativePorts::postCObject(Lumo_Port port, const Lumo_CObject* message)
{
    // The copy is made before taking the lock, so a large message does not hold up other threads.
    QVariant copy;
    if (!toVariant(message, &copy))
    {
        return false;
    }
    PortRegistry& ports = registry();
    // Held while queueing: posts are queued in the order they take the lock,
    // and the owner cannot go away in between.
    QMutexLocker lock(&ports.mutex);
    NativePorts* owner = ports.owners.value(port);
    if (!owner)
    {
        return false;
    }
    return QMetaObject::invokeMethod(
        owner, [owner, port, copy]() { owner->deliver(port, copy); }, Qt::QueuedConnection);
}

void NativePorts::deliver(Lumo_Port port, const QVariant& message)
{
    // The port may have been closed between the post and this call; its message is then dropped.
    const auto it = m_handlers.constFind(port);
    if (it == m_handlers.constEnd())
    {
        return;
    }
    NativeMessageHandler handler = it.value();
    handler(message);
}

} // namespace glintel
