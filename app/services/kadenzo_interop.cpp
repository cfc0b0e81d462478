/*
 * Brings up the bridge between the app and the native library and takes it down again. The
 * constructor connects the models, binds the library, installs the host channel handler and then
 * sends the first requests. Native messages come in through a receive port and host calls through
 * the channel, and both end at m_receiver, while requests go out through m_sender. If the library
 * cannot be used, the object still stands with its operations made unavailable, and host calls
 * keep working.
 */
#include "services/kadenzo_interop.h"

#include <QPointer>

#include "services/interop_log.h"

#include "glintel/native_ports.h"

#include <QCoreApplication>

#include <exception>

namespace kadenzo
{

namespace
{
using InitializeLumoApiFunction = int64_t (*)(const LumoApi*);
using SetLumoApiMessagePortFunction = void (*)(int64_t);

const char* const kInitializeLumoApi = "InitializeLumoApi";
const char* const kSetLumoApiMessagePort = "SetLumoApiMessagePort";

InteropEnvironment withDefaults(InteropEnvironment environment)
{
    if (environment.libraryPath.isEmpty())
    {
        environment.libraryPath = KadenzoInterop::defaultLibraryPath();
    }
    return environment;
}
} // namespace

KadenzoInterop::KadenzoInterop(InteropEnvironment environment)
    : m_environment(withDefaults(std::move(environment))), m_sender(m_environment.messenger)
{
    m_receiver.setSender(&m_sender);
    // Must come before bind(), which hands the library its port: from then on messages can arrive,
    // and the models have to be connected by that time.
    if (m_environment.connectModels)
    {
        m_environment.connectModels(*this);
    }
    if (!bind())
    {
        m_sender.makeUnavailable();
    }
    // Installed whatever became of the library, so menu commands and keys
    // still reach the app.
    m_sender.channel().setMethodCallHandler(
        [receiver = &m_receiver](const glintel::MethodCall& call,
                                 std::unique_ptr<glintel::MethodResult> result)
        { receiver->handlePlatformCalls(call, std::move(result)); });
    setupLibrary();
}

KadenzoInterop::~KadenzoInterop()
{
    // The handler holds a plain pointer to m_receiver, so it is removed before the members are
    // destroyed. The port's callback holds the same pointer, hence the close below.
    m_sender.channel().setMethodCallHandler(nullptr);
    if (m_port != LUMO_ILLEGAL_PORT && m_environment.nativePorts)
    {
        m_environment.nativePorts->closePort(m_port);
    }
}

QString KadenzoInterop::defaultLibraryPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/libkadenzo_library.so");
}

// Opens the library, binds every export and starts messaging. Each failure
// logs one line; the caller then drops all operations.
bool KadenzoInterop::bind()
{
    const QString& path = m_environment.libraryPath;
    if (!m_library.open(path))
    {
        qCWarning(lcInterop).noquote()
            << "Unable to load the native library" << path << "-" << m_library.errorString();
        return false;
    }
    QString missing;
    if (!m_sender.initializeLookupFunctions(m_library, &missing))
    {
        qCWarning(lcInterop).noquote() << "The native library" << path << "lacks the export" << missing;
        return false;
    }
    // Checked ahead of use, because initNativeMessaging casts and calls both symbols without
    // testing them for null.
    for (const char* name : {kInitializeLumoApi, kSetLumoApiMessagePort})
    {
        if (!m_library.symbol(name))
        {
            qCWarning(lcInterop).noquote() << "The native library" << path << "lacks the export" << name;
            return false;
        }
    }
    qCInfo(lcInterop).noquote() << "Loaded the native library" << path;
    return initNativeMessaging();
}

bool KadenzoInterop::initNativeMessaging()
{
    if (!m_environment.nativePorts)
    {
        qCWarning(lcInterop) << "Failed to initialize Lumo API: no native ports";
        return false;
    }
    auto initialize = reinterpret_cast<InitializeLumoApiFunction>(m_library.symbol(kInitializeLumoApi));
    // The library gets its API table before it gets a port, and any status other than 0 ends the
    // start-up before a port is opened.
    const int64_t status =
        initialize(m_environment.lumoApi ? m_environment.lumoApi : glintel::NativePorts::lumoApi());
    if (status != 0)
    {
        qCWarning(lcInterop) << "Failed to initialize Lumo API:" << qlonglong(status);
        return false;
    }
    qCInfo(lcInterop) << "Start native messaging";
    m_port = m_environment.nativePorts->openReceivePort(
        [receiver = &m_receiver](const QVariant& message)
        {
            // Messages that are not lists are dropped without a log line.
            if (message.typeId() == QMetaType::QVariantList)
            {
                receiver->handleNativeMessage(message);
            }
        });
    auto setPort = reinterpret_cast<SetLumoApiMessagePortFunction>(m_library.symbol(kSetLumoApiMessagePort));
    // Handed over last, when the port already has its callback, so the library's first message
    // finds a receiver.
    setPort(m_port);
    return true;
}

// The first requests; each goes through the sender's queue like any other.
void KadenzoInterop::setupLibrary()
{
    // An unset callback counts as false, so no sensors are requested.
    if (m_environment.didConnectToDevices && m_environment.didConnectToDevices())
    {
        m_sender.requestSensors();
    }
    if (m_environment.selectedLibrarySounds)
    {
        // The bridge may be shut down before the list arrives.
        m_environment.selectedLibrarySounds().then(
            &m_receiver,
            [sender = &m_sender, alive = QPointer<QObject>(&m_receiver)](QFuture<QString> sounds)
            {
                // The sender is captured as a plain pointer and is a member of the same object as
                // the receiver, so the receiver's QPointer stands in for the life of both.
                if (!alive)
                {
                    return;
                }
                try
                {
                    // The continuation takes the future instead of the string, so it also runs
                    // after a failed fetch; result() then rethrows the error, which is logged
                    // below, and no instruments are loaded.
                    sender->loadInstruments(sounds.result());
                }
                catch (const std::exception& error)
                {
                    qCWarning(lcInterop) << "no sample list for the native library:" << error.what();
                }
            });
    }
}

void KadenzoInterop::focusChanged(bool focusTakesTextInput)
{
    m_sender.windowsInputFieldFocusChanged(focusTakesTextInput);
}

} // namespace kadenzo
