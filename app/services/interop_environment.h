#pragma once

#include "glintel/native_api.h"

#include <QFuture>
#include <QString>

#include <functional>

namespace glintel
{
class BinaryMessenger;
class NativePorts;
} // namespace glintel

namespace kadenzo
{

class KadenzoInterop;

// What the native bridge is built from. Unset members take their process
// defaults (see KadenzoInterop).
struct InteropEnvironment
{
    // The app's end of the host messenger and the runtime's native ports.
    glintel::BinaryMessenger* messenger = nullptr;
    glintel::NativePorts* nativePorts = nullptr;
    // The native-API table handed to the library; unset for the runtime's
    // own (glintel::NativePorts::lumoApi()).
    const LumoApi* lumoApi = nullptr;
    // Absolute path of the native library; empty for the program's folder.
    QString libraryPath;
    // Connects the app's state to the new bridge's receiver; run once, as
    // the bridge is made, before any event can arrive. Unset: the events
    // reach no one.
    std::function<void(KadenzoInterop&)> connectModels;
    // The preference "didConnectToDevices" (absent counts as false).
    std::function<bool()> didConnectToDevices;
    // The sample list of the selected kit, as JSON text.
    std::function<QFuture<QString>()> selectedLibrarySounds;
};

} // namespace kadenzo
