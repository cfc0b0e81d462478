/*
 * Drives a device library that the process has already loaded, through C functions looked up by
 * name. The constructor finds the functions and records whether all of them are there. The other
 * calls check that record first, so an unbound client answers false or an empty list instead of
 * calling a null pointer. From the library, 0 means success.
 */
#include "virtual_devices_client.h"

#include <QFile>

#include <dlfcn.h>

namespace kadenzo::test
{

namespace
{
template <typename Function> bool bind(void* handle, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(handle, name));
    return function != nullptr;
}
} // namespace

VirtualDevicesClient::VirtualDevicesClient(const QString& libraryPath)
{
    // RTLD_NOLOAD gives a handle only when the library is already in the process, so the client
    // has to be built after the library was loaded. Otherwise it stays unbound.
    m_handle = dlopen(QFile::encodeName(libraryPath).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (!m_handle)
    {
        return;
    }
    // The chain stops at the first name not found and leaves the later pointers null, which
    // m_bound then keeps from being called.
    m_bound = bind(m_handle, "kadenzoVirtualPortsInstall", m_install) &&
              bind(m_handle, "kadenzoVirtualKitAdd", m_addKit) &&
              bind(m_handle, "kadenzoVirtualKitHit", m_hitKit) &&
              bind(m_handle, "kadenzoVirtualSetAdd", m_addSet) &&
              bind(m_handle, "kadenzoVirtualSetAdvance", m_advance) &&
              bind(m_handle, "kadenzoVirtualSetSend", m_send) &&
              bind(m_handle, "kadenzoVirtualSetReceived", m_received);
}

VirtualDevicesClient::~VirtualDevicesClient()
{
    if (m_handle)
    {
        // A successful dlopen adds a reference even with RTLD_NOLOAD; this gives it back.
        dlclose(m_handle);
    }
}

bool VirtualDevicesClient::installPorts()
{
    return m_bound && m_install() == 0;
}

bool VirtualDevicesClient::addKit(const QString& name, const QString& identifier)
{
    // The temporary byte arrays live until the end of the whole expression, so both pointers hold
    // during the call.
    return m_bound && m_addKit(name.toUtf8().constData(), identifier.toUtf8().constData()) == 0;
}

bool VirtualDevicesClient::hitKit(const QString& identifier, int note, int velocity)
{
    return m_bound && m_hitKit(identifier.toUtf8().constData(), note, velocity) == 0;
}

bool VirtualDevicesClient::addSet(const QString& name, const QString& identifier)
{
    return m_bound && m_addSet(name.toUtf8().constData(), identifier.toUtf8().constData()) == 0;
}

bool VirtualDevicesClient::advanceSet(const QString& identifier)
{
    return m_bound && m_advance(identifier.toUtf8().constData()) == 0;
}

bool VirtualDevicesClient::sendFromSet(const QString& identifier, const Bytes& payload)
{
    return m_bound && m_send(identifier.toUtf8().constData(), payload.data(), int(payload.size())) == 0;
}

std::vector<VirtualDevicesClient::Bytes> VirtualDevicesClient::receivedBySet(const QString& identifier,
                                                                             std::uint8_t firstByte)
{
    std::vector<Bytes> result;
    if (!m_bound)
    {
        return result;
    }
    const QByteArray id = identifier.toUtf8();
    for (int index = 0;; ++index)
    {
        // The first call passes no buffer and only asks for the length. A negative length ends the
        // list, while 0 is kept as an empty payload.
        const int length = m_received(id.constData(), firstByte, index, nullptr, 0);
        if (length < 0)
        {
            break;
        }
        Bytes bytes(std::size_t(length), 0);
        m_received(id.constData(), firstByte, index, bytes.data(), length);
        result.push_back(std::move(bytes));
    }
    return result;
}

} // namespace kadenzo::test
