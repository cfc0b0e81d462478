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

class KadenzoButtonHandler;
class MenuHandler;
class ModelRegistry;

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
    ModelRegistry* models = nullptr;
    MenuHandler* menuHandler = nullptr;
    KadenzoButtonHandler* buttonHandler = nullptr;
    // The preference "didConnectToDevices" (absent counts as false).
    std::function<bool()> didConnectToDevices;
    // The sample list of the selected kit, as JSON text.
    std::function<QFuture<QString>()> selectedLibrarySounds;
};

} // namespace kadenzo
