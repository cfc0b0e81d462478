#pragma once

#include "services/interop_environment.h"
#include "services/kadenzo_interop_receiver.h"
#include "services/kadenzo_interop_sender.h"
#include "services/native_library.h"

#include "glintel/native_api.h"

#include <memory>

namespace kadenzo
{

// The app's one gateway to the native library and to the host program's
// channel "com.kadenzo".
//
// Creating it opens the library by absolute path, binds its operations,
// starts native messaging (a receive port whose messages are the library's
// events), installs the handler of the host's calls and makes the first
// requests (sensors, instrument sounds). When the library cannot be used
// (not loaded, an export missing, messaging refused) the app keeps running:
// one line is logged, operations are dropped, and the host's calls are still
// served. The start owns it; UI thread.
class KadenzoInterop
{
public:
    explicit KadenzoInterop(InteropEnvironment environment);
    ~KadenzoInterop(); // closes the receive port

    KadenzoInterop(const KadenzoInterop&) = delete;
    KadenzoInterop& operator=(const KadenzoInterop&) = delete;

    // The library beside the program: <program folder>/libkadenzo_library.so.
    static QString defaultLibraryPath();

    KadenzoInteropSender& sender() { return m_sender; }
    KadenzoInteropReceiver& receiver() { return m_receiver; }
    bool isLibraryUsable() const { return m_sender.state() != KadenzoInteropSender::State::unavailable; }

    // The UI calls this on every change of the focus widget, with whether the
    // new focus widget takes text input (false when nothing has the focus).
    // Every change is reported to the host, also an unchanged value.
    void focusChanged(bool focusTakesTextInput);

private:
    bool bind();
    bool initNativeMessaging();
    void setupLibrary();

    InteropEnvironment m_environment;
    KadenzoInteropReceiver m_receiver;
    KadenzoInteropSender m_sender;
    NativeLibrary m_library;
    Lumo_Port m_port = LUMO_ILLEGAL_PORT;
};

} // namespace kadenzo
