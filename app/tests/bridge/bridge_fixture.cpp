/*
 * Builds a bridge from a shared `environment` and drives it through the Qt event loop. The
 * constructor fills that environment with recording models, messenger and ports, so a test that
 * wants other models changes it before calling start(). Events posted from the fake are run to
 * completion before post() returns.
 */
#include "bridge_fixture.h"

#include "library_posts.h"

#include <QCoreApplication>
#include <QTest>

namespace kadenzo::test
{

BridgeFixture::BridgeFixture()
{
    fake.reset();
    // The sender is passed as a function because `interop` is still null here; it may be called
    // only after start().
    provideRecordingModels(
        registry, log,
        ModelServices{preferences, clock, [this]() -> KadenzoInteropSender& { return interop->sender(); }});
    registry.setRootUiExists(true);
    environment.messenger = &appMessenger;
    environment.nativePorts = &ports;
    InteropModelBinding::install(environment, registry, menuHandler, buttonHandler);
}

BridgeFixture::~BridgeFixture()
{
    // The bridge goes first, so that whatever it left posted runs while the other members still
    // exist.
    interop.reset();
    settle();
}

KadenzoInterop& BridgeFixture::start(const QString& libraryPath)
{
    environment.libraryPath = libraryPath;
    // Ends the old bridge before the new one is constructed; assignment alone would let both exist
    // for a moment.
    interop.reset();
    interop = std::make_unique<KadenzoInterop>(environment);
    return *interop;
}

KadenzoInterop& BridgeFixture::startReady()
{
    start();
    post({QStringLiteral("setupComplete")});
    EXPECT_TRUE(interop->sender().isReady());
    return *interop;
}

testing::AssertionResult BridgeFixture::startRealLibrary(const char* libraryPath)
{
    environment.lumoApi = LibraryPostObserver::observedLumoApi();
    KadenzoInterop& bridge = start(QString::fromUtf8(libraryPath));
    // The observing table is only for this bridge; a later start() does not inherit it.
    environment.lumoApi = nullptr;
    if (!bridge.isLibraryUsable())
    {
        return testing::AssertionFailure() << "the native library " << libraryPath << " is not usable";
    }
    if (!QTest::qWaitFor([&bridge]() { return bridge.sender().isReady(); }, 15000))
    {
        return testing::AssertionFailure() << "no setupComplete";
    }
    return testing::AssertionSuccess();
}

void BridgeFixture::post(const QVariantList& event)
{
    EXPECT_TRUE(fake.post(event));
    settle();
}

bool BridgeFixture::waitFor(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, 2000);
}

QStringList BridgeFixture::hostMethods()
{
    settle();
    return host.methods();
}

void BridgeFixture::settle()
{
    // Handling one event may post another, so a single pass could leave follow-up work waiting.
    for (int i = 0; i < 3; ++i)
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

} // namespace kadenzo::test
