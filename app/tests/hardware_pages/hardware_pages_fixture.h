#pragma once

#include "device_fixture.h"
#include "jack_capture.h"
#include "support/test_screen_factory.h"
#include "virtual_devices_client.h"

#include "screens/connection/device_detected_presenter.h"
#include "support/context_models.h"
#include "utils/context/app_context.h"
#include "utils/images/network_image_cache.h"
#include "widgets/navigation/navigator.h"

#include <QTemporaryDir>

#include <set>
#include <string>

namespace kadenzo
{
class KadenzoButton;
}

namespace kadenzo::test
{

// Opened before the library starts, so that its output is told apart from
// the clients already there.
struct CaptureBeforeLibrary
{
    JackCapture capture;
    std::set<std::string> otherClients = capture.outputClients();
};

// The device pages on the library's test build with virtual devices
// (kadenzo_library_virtual_devices): the device models of the real-library
// fixture, a root navigator that is the app's window, the app's launch
// hooks (the detected-kit page), the fixture's API client signed in on the
// loopback server, a picture cache in a temporary folder, and the library's
// output connected to a capture on the runner's JACK server. Test thread.
class HardwarePagesEndToEnd : protected CaptureBeforeLibrary, public DeviceFixture
{
protected:
    HardwarePagesEndToEnd();
    ~HardwarePagesEndToEnd() override;

    void SetUp() override;

    // Pushes `page` over the top without animation.
    void open(QWidget* page);
    QString top() const;
    template <typename T> T* topAs() const { return qobject_cast<T*>(navigator.currentPage()); }
    // How many pages of that name the navigator holds.
    int pagesNamed(const QString& name) const;
    // Presses the top page's primary button (of its onboarding button block).
    void pressPrimary();
    static void press(KadenzoButton* button);
    // Waits, on the real library's time, until the top page is `name`.
    bool waitForTop(const QString& name);
    void screenshot(const QString& name);

    // The fixture's models are the context's while it lives.
    ContextModels contextModels{models};
    VirtualDevicesClient devices;
    Navigator navigator;
    QTemporaryDir pictureFolder;
    NetworkImageCache pictures;
    // The context's own, back once the test is done.
    NetworkImageCache* const contextPictures = appContext().networkImages;
    // What the launch hooks open.
    TestScreenFactory screens;
    // The shell's announcer of a detected kit.
    DeviceDetectedPresenter deviceDetected;
};

} // namespace kadenzo::test
