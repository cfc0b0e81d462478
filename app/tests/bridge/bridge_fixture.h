#pragma once

#include "fake_library.h"
#include "host_end.h"
#include "recording_models.h"
#include "support/log_capture.h"

#include "models/provider/interop_model_binding.h"
#include "services/kadenzo_interop.h"
#include "services/storage/preferences.h"
#include "support/manual_clock.h"

#include "glintel/binary_messenger.h"
#include "glintel/native_ports.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kadenzo::test
{

// The bridge on real glintel ports and messengers, loading the fake native
// library; every model it looks up records into `log`.
class BridgeFixture : public testing::Test
{
protected:
    BridgeFixture();
    ~BridgeFixture() override;

    // Creates the bridge on `libraryPath` (the fake by default).
    KadenzoInterop& start(const QString& libraryPath = QString::fromUtf8(KADENZO_BRIDGE_FAKE_PATH));
    // Creates the bridge and lets the fake report "setupComplete".
    KadenzoInterop& startReady();
    // Creates the bridge on the real native library at `libraryPath` (an
    // end-to-end test's KADENZO_LIBRARY_PATH) and waits, at most 15 s, for
    // its "setupComplete". On success the bridge is `*interop`. The library
    // posts through LibraryPostObserver's table, so a test can watch its
    // messages as they are posted.
    testing::AssertionResult startRealLibrary(const char* libraryPath);
    // Posts one event from the fake and lets it arrive.
    void post(const QVariantList& event);
    // Runs the event loop until `condition` holds (at most 2 s).
    static bool waitFor(const std::function<bool()>& condition);
    // Lets everything already posted to the UI thread run.
    static void settle();
    // Lets everything posted run, then names the app's calls to the host,
    // in order.
    QStringList hostMethods();

    LogCapture logs;
    QStringList log;
    glintel::NativePorts ports;
    glintel::BinaryMessenger appMessenger;
    HostEnd host{&appMessenger};
    QTemporaryDir preferencesFolder;
    Preferences preferences{preferencesFolder.filePath(QStringLiteral("preferences.ini"))};
    ManualClock clock;
    ModelRegistry registry;
    RecordingMenuHandler menuHandler{log};
    RecordingButtonHandler buttonHandler{log};
    FakeLibrary fake{QString::fromUtf8(KADENZO_BRIDGE_FAKE_PATH)};
    InteropEnvironment environment;
    std::unique_ptr<KadenzoInterop> interop;
};

} // namespace kadenzo::test
