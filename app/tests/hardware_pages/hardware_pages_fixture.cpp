/*
 * Runs the app's device pages against a live library. The constructor builds the navigator around
 * a plain home label; SetUp answers the kit and firmware routes with an empty object, points the
 * app context at this fixture and connects the library's output to the capture. The helpers then
 * push pages, press buttons and wait by the top page's object name. The context outlives a single
 * test, so the destructor has to take this fixture's pointers out of it again.
 */
#include "hardware_pages_fixture.h"

#include "jack_server.h"
#include "shared_widgets_test_support.h"
#include "support/loopback_api.h"

#include "screens/onboarding/ekit/drum_module_picture.h"
#include "services/api/api_client.h"
#include "utils/context/app_context.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/page/onboarding_bottom_widget.h"

#include <QLabel>

namespace kadenzo::test
{

namespace
{
const QString kLibrary = QString::fromUtf8(KADENZO_VIRTUAL_DEVICES_LIBRARY_PATH);
} // namespace

HardwarePagesEndToEnd::HardwarePagesEndToEnd()
    : DeviceFixture(kLibrary), devices(kLibrary), navigator(new QLabel(QStringLiteral("Home"))),
      pictures(pictureFolder.path())
{
}

void HardwarePagesEndToEnd::SetUp()
{
    ASSERT_TRUE(capture.isOpen()) << missingJackServerMessage();
    ASSERT_TRUE(devices.isBound()) << "the library lacks the virtual devices";
    ASSERT_TRUE(devices.installPorts());
    TestHttpServer::Response empty;
    empty.body = "{}";
    server.Route("/electronic-drum-kits/connect", empty);
    server.Route("/firmware/updates/public", empty);

    appContext().applicationKey = &navigator;
    appContext().sender = [this]() -> KadenzoInteropSender* { return &interop->sender(); };
    texts = [](const QString& key) { return appContext().localizations()->templateText(key); };
    appContext().backend = api.get();
    signIn();
    await(api->getTokenHeaders());
    appContext().networkImages = &pictures;
    onDeviceDetected = [this] { deviceDetected.presentScreen(&navigator, screens); };
    screens.deviceDetected = [this](QWidget* context) { deviceDetected.presentScreen(context, screens); };

    // Retried until the library has opened its output. Clients recorded before it started are left
    // out, so that another program's sound is not captured.
    ASSERT_TRUE(waitLong([&] { return capture.connectNewOutputs(otherClients) > 0; }))
        << "the library opened no JACK output";
    showAt(navigator, QSize(900, 900));
}

HardwarePagesEndToEnd::~HardwarePagesEndToEnd()
{
    // Pages are closed and their queued events run while the context still points at this fixture;
    // the resets below have to come after that.
    navigator.popToFirst();
    flushEvents();
    onDeviceDetected = {};
    appContext().networkImages = contextPictures;
    appContext().applicationKey = nullptr;
    appContext().sender = {};
    appContext().backend = nullptr;
}

void HardwarePagesEndToEnd::open(QWidget* page)
{
    PushOptions options;
    options.showModal = true;
    options.animated = false;
    ASSERT_TRUE(KadenzoNavigator::push(&navigator, page, options));
    ASSERT_TRUE(flushEvents());
}

QString HardwarePagesEndToEnd::top() const
{
    return navigator.currentPage() ? navigator.currentPage()->objectName() : QString();
}

int HardwarePagesEndToEnd::pagesNamed(const QString& name) const
{
    // The search goes through the whole widget tree, so pages beneath the top one count too.
    return int(navigator.findChildren<QWidget*>(name).size());
}

void HardwarePagesEndToEnd::pressPrimary()
{
    QWidget* page = navigator.currentPage();
    ASSERT_NE(page, nullptr);
    auto* buttons = page->findChild<OnboardingBottomWidget*>();
    ASSERT_NE(buttons, nullptr) << top().toStdString();
    press(buttons->primaryButton());
    ASSERT_TRUE(flushEvents());
}

void HardwarePagesEndToEnd::press(KadenzoButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, button->boxRect().center());
}

bool HardwarePagesEndToEnd::waitForTop(const QString& name)
{
    return waitLong([&] { return top() == name; });
}

void HardwarePagesEndToEnd::screenshot(const QString& name)
{
    // A picture taken in the middle of a transition would differ from run to run.
    EXPECT_TRUE(settleAnimations(navigator));
    EXPECT_TRUE(flushEvents());
    saveScreenshot(navigator, name);
}

} // namespace kadenzo::test
