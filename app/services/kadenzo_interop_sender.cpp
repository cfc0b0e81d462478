/*
 * Carries the app's requests out in two directions: operations to the native library through
 * looked-up function pointers, and calls to the host program through a method channel. Library
 * operations pass a gate that depends on the state: while waiting they are queued, once ready they
 * go out at once, and when unavailable they are dropped. The functions have to be bound before
 * setupCompleted() runs the queue, since an operation without a bound function does nothing. Host
 * calls ignore that state and report their outcome through futures, or just through the log where
 * nobody waits.
 */
#include "services/kadenzo_interop_sender.h"

#include "services/host_call_error.h"
#include "services/interop_log.h"
#include "services/native_library.h"
#include "services/pending_host_call.h"

#include <QStringList>
#include <QVariantMap>

#include <climits>
#include <cstdint>
#include <memory>
#include <type_traits>

namespace kadenzo
{

namespace
{
// The length argument of a byte buffer; the exports take 32 bits.
bool fitsLength(const QByteArray& bytes)
{
    // The size is 64 bits wide on 64-bit systems, while the length goes out as 32 bits: 2147483648
    // bytes, one more than INT_MAX, would become negative when cast to int. Such a buffer is
    // logged and not sent.
    if (bytes.size() > INT_MAX)
    {
        qCWarning(lcInterop) << "a buffer of" << bytes.size() << "bytes is too large for the native library";
        return false;
    }
    return true;
}

QVariantMap enabledArgument(bool enabled)
{
    return QVariantMap{{QStringLiteral("enabled"), enabled}};
}

// One debug line per operation handed to the library: its export name and
// its numbers; texts and buffers show as "..." (they may carry a user's data).
template <typename... Args> void logNativeCall(InteropSenderItem item, Args... args)
{
    QStringList shown;
    // For an operation without arguments the fold below expands to nothing and leaves this lambda
    // unused, hence the attribute.
    [[maybe_unused]] auto show = [&shown](auto value)
    {
        // Decided per argument type at compile time. Pointers are not arithmetic and become "...",
        // while a bool prints as 1 or 0; arguments 2 and 0.5 show as "(2, 0.5)".
        if constexpr (std::is_arithmetic_v<decltype(value)>)
        {
            shown.append(QString::number(value));
        }
        else
        {
            shown.append(QStringLiteral("..."));
        }
    };
    (show(args), ...);
    qCDebug(lcInterop).noquote().nospace()
        << exportName(item) << '(' << shown.join(QStringLiteral(", ")) << ')';
}
} // namespace

// Accepts a null messenger. That fact is kept in a flag, so that invokeHost can fail a call itself
// without going through the channel.
KadenzoInteropSender::KadenzoInteropSender(glintel::BinaryMessenger* messenger)
    : m_channel(messenger, QString::fromLatin1(kChannelName)), m_hasMessenger(messenger != nullptr)
{
}

KadenzoInteropSender::~KadenzoInteropSender() = default;

// Binds all exports or none. It leaves the state alone: the caller decides what a failure means,
// for example by calling makeUnavailable().
bool KadenzoInteropSender::initializeLookupFunctions(const NativeLibrary& library, QString* missing)
{
    // Filled locally first, so a missing export halfway through leaves the previous bindings
    // untouched instead of a partly filled table.
    std::array<void*, kInteropSenderItemCount> functions{};
    for (InteropSenderItem item : allInteropSenderItems())
    {
        void* symbol = library.symbol(exportName(item));
        if (!symbol)
        {
            // The name of the first missing export is optional output; the caller may pass null.
            if (missing)
            {
                *missing = QString::fromLatin1(exportName(item));
            }
            return false;
        }
        // The enum value is the array index, so the items must stay numbered from 0 without
        // exceeding kInteropSenderItemCount.
        functions[std::size_t(item)] = symbol;
    }
    m_functions = functions;
    return true;
}

// Counts the non-null entries: 0 after makeUnavailable(), the full item count after a successful
// binding.
int KadenzoInteropSender::boundFunctionCount() const
{
    int count = 0;
    for (void* symbol : m_functions)
    {
        count += symbol != nullptr ? 1 : 0;
    }
    return count;
}

// Gives up on the library. Later operations are refused, waiting ones are discarded, and
// setupCompleted() cannot undo this because it acts in the waiting state alone.
void KadenzoInteropSender::makeUnavailable()
{
    m_state = State::unavailable;
    m_functions.fill(nullptr);
    m_pendingCalls.clear();
}

void KadenzoInteropSender::setupCompleted()
{
    // Makes a repeated setup event harmless and keeps a late one from reviving an unavailable
    // sender.
    if (m_state != State::waiting)
    {
        return;
    }
    // Must come before the loop. Each queued call runs its operation again from the top, and if
    // the state were still waiting, admit() would put it back in the queue and the loop would
    // never end.
    m_state = State::ready;
    // Runs to its end without returning to the event loop, so no new
    // operation can overtake a queued one.
    while (!m_pendingCalls.empty())
    {
        // Taken out of the queue before it runs, so the call may itself change the queue, for
        // example clear it through makeUnavailable(), without destroying the function being
        // executed.
        std::function<void()> call = std::move(m_pendingCalls.front());
        m_pendingCalls.pop_front();
        call();
    }
}

// The gate of every library operation. True means the caller sends now; false means the call was
// queued or dropped, and the caller must do nothing more.
bool KadenzoInteropSender::admit(std::function<void()> call)
{
    switch (m_state)
    {
    case State::ready:
        return true;
    case State::waiting:
        // The closure owns copies of the arguments, so the operation can be repeated after the
        // original caller's values are gone.
        m_pendingCalls.push_back(std::move(call));
        return false;
    case State::unavailable:
        return false;
    }
    return false;
}

// Builds the function type from the arguments as passed, with no check against the export's real
// signature. The argument types at each call site are therefore part of the binary interface: an
// int where the export takes a double compiles but breaks the call, which is why some callers
// cast.
template <typename... Args> void KadenzoInteropSender::callNative(InteropSenderItem item, Args... args) const
{
    if (void* symbol = function(item))
    {
        // Tested first, so that the text of the line is not put together when debug output is off.
        if (lcInterop().isDebugEnabled())
        {
            logNativeCall(item, args...);
        }
        reinterpret_cast<void (*)(Args...)>(symbol)(args...);
    }
}

// Each operation: queue (with its app-side arguments) or send now. Texts are
// converted only when the call reaches the library; the UTF-8 copies are
// released when the call returns.

void KadenzoInteropSender::requestSensors()
{
    // The pattern of the operations below: the closure calls the same method again, and on that
    // second pass the state is ready, so admit() returns true and the call goes out.
    if (admit([this]() { requestSensors(); }))
    {
        callNative(InteropSenderItem::requestSensors);
    }
}

void KadenzoInteropSender::performHandshake()
{
    if (admit([this]() { performHandshake(); }))
    {
        callNative(InteropSenderItem::performHandshake);
    }
}

void KadenzoInteropSender::setSensorPlacement(bool foot, const QString& sensorId)
{
    if (admit([this, foot, sensorId]() { setSensorPlacement(foot, sensorId); }))
    {
        const QByteArray id = sensorId.toUtf8();
        // The flag is passed as an int, 1 or 0, and the cast keeps the deduced function type in
        // line with that.
        callNative(InteropSenderItem::setSensorPlacement, int(foot ? 1 : 0), id.constData());
    }
}

void KadenzoInteropSender::setupDrumKit(const QString& kitLayout)
{
    if (admit([this, kitLayout]() { setupDrumKit(kitLayout); }))
    {
        const QByteArray layout = kitLayout.toUtf8();
        callNative(InteropSenderItem::setupDrumKit, layout.constData());
    }
}

void KadenzoInteropSender::setupDrumKitWithDevice(const QString& kitLayout, const QString& sensorId)
{
    if (admit([this, kitLayout, sensorId]() { setupDrumKitWithDevice(kitLayout, sensorId); }))
    {
        const QByteArray layout = kitLayout.toUtf8();
        const QByteArray id = sensorId.toUtf8();
        callNative(InteropSenderItem::setupDrumKitWithDevice, layout.constData(), id.constData());
    }
}

void KadenzoInteropSender::startBluetoothDiscovery()
{
    if (admit([this]() { startBluetoothDiscovery(); }))
    {
        callNative(InteropSenderItem::startBluetoothDiscovery);
    }
}

void KadenzoInteropSender::stopBluetoothDiscovery()
{
    if (admit([this]() { stopBluetoothDiscovery(); }))
    {
        callNative(InteropSenderItem::stopBluetoothDiscovery);
    }
}

void KadenzoInteropSender::playNote(int note)
{
    if (admit([this, note]() { playNote(note); }))
    {
        callNative(InteropSenderItem::playNote, note);
    }
}

void KadenzoInteropSender::connectToWindowsBluetoothSensor(const QString& name, const QString& identifier)
{
    if (admit([this, name, identifier]() { connectToWindowsBluetoothSensor(name, identifier); }))
    {
        const QByteArray n = name.toUtf8();
        const QByteArray id = identifier.toUtf8();
        callNative(InteropSenderItem::connectToWindowsBluetoothSensor, n.constData(), id.constData());
    }
}

void KadenzoInteropSender::disconnectToWindowsBluetoothSensor(const QString& name, const QString& identifier)
{
    if (admit([this, name, identifier]() { disconnectToWindowsBluetoothSensor(name, identifier); }))
    {
        const QByteArray n = name.toUtf8();
        const QByteArray id = identifier.toUtf8();
        callNative(InteropSenderItem::disconnectToWindowsBluetoothSensor, n.constData(), id.constData());
    }
}

void KadenzoInteropSender::loadInstruments(const QString& sampleList)
{
    if (admit([this, sampleList]() { loadInstruments(sampleList); }))
    {
        const QByteArray list = sampleList.toUtf8();
        // Counted when a list is sent, not when it is requested: a queued list adds nothing until
        // it is replayed, and a dropped one never counts.
        ++m_instrumentListsSent;
        callNative(InteropSenderItem::loadInstruments, list.constData());
    }
}

void KadenzoInteropSender::sendDrumKitAssignment(const QString& assignments)
{
    if (admit([this, assignments]() { sendDrumKitAssignment(assignments); }))
    {
        const QByteArray text = assignments.toUtf8();
        callNative(InteropSenderItem::sendDrumKitAssignment, text.constData());
    }
}

void KadenzoInteropSender::sendMidiFile(const QByteArray& file)
{
    // Size is checked after admission, so an oversized file that was queued is rejected and logged
    // during the replay. The length goes along because the bytes may contain zeros.
    if (admit([this, file]() { sendMidiFile(file); }) && fitsLength(file))
    {
        callNative(InteropSenderItem::sendMidiFile, file.constData(), int(file.size()));
    }
}

void KadenzoInteropSender::sendMusicFiles(const std::optional<QByteArray>& vocals,
                                          const QByteArray& instrumentals, bool preview)
{
    if (admit([this, vocals, instrumentals, preview]() { sendMusicFiles(vocals, instrumentals, preview); }))
    {
        // Missing vocals become an empty buffer with length 0, so the library cannot tell "no
        // vocals" from "empty vocals". The local copy keeps the pointer valid during the call.
        const QByteArray vocalTrack = vocals.value_or(QByteArray());
        // Both tracks must fit; if one is too large, neither is sent.
        if (fitsLength(vocalTrack) && fitsLength(instrumentals))
        {
            callNative(InteropSenderItem::sendMusicFiles, vocalTrack.constData(), int(vocalTrack.size()),
                       instrumentals.constData(), int(instrumentals.size()), int(preview ? 1 : 0));
        }
    }
}

void KadenzoInteropSender::playSong()
{
    if (admit([this]() { playSong(); }))
    {
        callNative(InteropSenderItem::playSong);
    }
}

void KadenzoInteropSender::pauseSong()
{
    if (admit([this]() { pauseSong(); }))
    {
        callNative(InteropSenderItem::pauseSong);
    }
}

void KadenzoInteropSender::stopSong()
{
    if (admit([this]() { stopSong(); }))
    {
        callNative(InteropSenderItem::stopSong);
    }
}

void KadenzoInteropSender::setSongPosition(double seconds)
{
    if (admit([this, seconds]() { setSongPosition(seconds); }))
    {
        callNative(InteropSenderItem::setSongPosition, seconds);
    }
}

void KadenzoInteropSender::setPlaybackSpeed(double speed)
{
    if (admit([this, speed]() { setPlaybackSpeed(speed); }))
    {
        callNative(InteropSenderItem::setPlaybackSpeed, speed);
    }
}

void KadenzoInteropSender::setSongSection(double start, double length)
{
    if (admit([this, start, length]() { setSongSection(start, length); }))
    {
        // The second value is a length, not an end: a section from 30 to 45 is passed as 30 and
        // 15.
        callNative(InteropSenderItem::setSongSection, start, length);
    }
}

void KadenzoInteropSender::setVolume(int channel, double level)
{
    if (admit([this, channel, level]() { setVolume(channel, level); }))
    {
        // Passed on as an int and a double, without limiting either one.
        callNative(InteropSenderItem::setVolume, channel, level);
    }
}

void KadenzoInteropSender::sendAssignmentStarted(int note)
{
    if (admit([this, note]() { sendAssignmentStarted(note); }))
    {
        callNative(InteropSenderItem::sendAssignmentStarted, note);
    }
}

void KadenzoInteropSender::sendAssignmentStopped()
{
    if (admit([this]() { sendAssignmentStopped(); }))
    {
        callNative(InteropSenderItem::sendAssignmentStopped);
    }
}

void KadenzoInteropSender::updateDeviceInformation()
{
    if (admit([this]() { updateDeviceInformation(); }))
    {
        callNative(InteropSenderItem::updateDeviceInformation);
    }
}

void KadenzoInteropSender::startFota(const QByteArray& image, int firmwareType, int version)
{
    if (admit([this, image, firmwareType, version]() { startFota(image, firmwareType, version); }) &&
        fitsLength(image))
    {
        // Unlike the other buffers, this one goes out as unsigned bytes with an unsigned length.
        // The check against INT_MAX means the cast loses nothing.
        callNative(InteropSenderItem::startFota, reinterpret_cast<const std::uint8_t*>(image.constData()),
                   unsigned(image.size()), firmwareType, version);
    }
}

void KadenzoInteropSender::connectToRawBLE()
{
    if (admit([this]() { connectToRawBLE(); }))
    {
        callNative(InteropSenderItem::connectToRawBLE);
    }
}

void KadenzoInteropSender::setPedalPlayingStyle(bool heelUp, int a, int b, int c)
{
    if (admit([this, heelUp, a, b, c]() { setPedalPlayingStyle(heelUp, a, b, c); }))
    {
        // The flag stays a bool here, whereas other operations turn theirs into an int; the two
        // forms are different function types and are not interchangeable.
        callNative(InteropSenderItem::setPedalPlayingStyle, heelUp, a, b, c);
    }
}

void KadenzoInteropSender::setHaptics(int strength)
{
    if (admit([this, strength]() { setHaptics(strength); }))
    {
        callNative(InteropSenderItem::setHaptics, strength);
    }
}

void KadenzoInteropSender::setAlgorithm(int algorithm)
{
    if (admit([this, algorithm]() { setAlgorithm(algorithm); }))
    {
        callNative(InteropSenderItem::setAlgorithm, algorithm);
    }
}

void KadenzoInteropSender::setPedalDrumkitRole(int role, int pedal)
{
    if (admit([this, role, pedal]() { setPedalDrumkitRole(role, pedal); }))
    {
        callNative(InteropSenderItem::setPedalDrumkitRole, role, pedal);
    }
}

void KadenzoInteropSender::setDrumKitPad(const std::array<int, 13>& v, bool flag)
{
    if (admit([this, v, flag]() { setDrumKitPad(v, flag); }))
    {
        // The array is spread into thirteen separate int arguments in index order, followed by the
        // flag. Its fixed size guarantees that indexes 0 to 12 exist.
        callNative(InteropSenderItem::setDrumKitPad, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8],
                   v[9], v[10], v[11], v[12], flag);
    }
}

void KadenzoInteropSender::selectAudioSetup(int bufferSize, const QString& outputDeviceName)
{
    if (admit([this, bufferSize, outputDeviceName]() { selectAudioSetup(bufferSize, outputDeviceName); }))
    {
        const QByteArray name = outputDeviceName.toUtf8();
        callNative(InteropSenderItem::selectAudioSetup, bufferSize, name.constData());
    }
}

void KadenzoInteropSender::requestAudioSettings()
{
    if (admit([this]() { requestAudioSettings(); }))
    {
        callNative(InteropSenderItem::requestAudioSettings);
    }
}

// Host calls

QFuture<QVariant> KadenzoInteropSender::invokeHost(const QString& method, const QVariant& arguments)
{
    // Shared by the three callbacks below, so the pending call lives as long as one of them does;
    // whichever runs settles the future.
    auto call = std::make_shared<PendingHostCall>();
    QFuture<QVariant> future = call->future();
    if (!m_hasMessenger)
    {
        // The future is returned already failed, so callers handle a missing host in the same way
        // as a host error.
        call->fail(QStringLiteral("no-host"), QStringLiteral("no host messenger"));
        return future;
    }
    auto result = std::make_unique<glintel::MethodResultFunctions>(
        [call](const QVariant& value) { call->succeed(value); },
        [call](const QString& code, const QString& message, const QVariant&) { call->fail(code, message); },
        [call]() { call->fail(QStringLiteral("notImplemented"), QStringLiteral("notImplemented")); });
    m_channel.invokeMethod(method, arguments, std::move(result));
    return future;
}

QFuture<void> KadenzoInteropSender::invokeHostWithoutResult(const QString& method, const QVariant& arguments)
{
    // Drops the value but not the failure: the continuation is skipped on an error, and the error
    // moves on to the returned future.
    return invokeHost(method, arguments).then([](const QVariant&) {});
}

void KadenzoInteropSender::invokeHostUnwatched(const QString& method, const QVariant& arguments)
{
    // No caller waits for these: a failure is only logged.
    invokeHost(method, arguments)
        .onFailed(
            [method](const HostCallError& error)
            {
                qCWarning(lcInterop) << "host call" << method << "failed:" << error.code() << error.message();
                // The handler has to return the future's own type; the empty value goes nowhere,
                // as the resulting future is discarded.
                return QVariant();
            });
}

QFuture<QString> KadenzoInteropSender::getTimeZone()
{
    return invokeHost(QStringLiteral("getTimeZone"))
        .then(
            [](const QVariant& value)
            {
                if (value.typeId() != QMetaType::QString)
                {
                    // Throwing inside the continuation fails the returned future, so a wrongly
                    // typed answer reaches the caller like a failed call.
                    throw HostCallError(QStringLiteral("bad-result"),
                                        QStringLiteral("the time zone is not a text"));
                }
                return value.toString();
            });
}

QFuture<QByteArray> KadenzoInteropSender::downloadBinaryFileOnPlatform(const QString& url,
                                                                       const QString& authentication)
{
    // The authentication text travels under the key "headers".
    const QVariantMap arguments{{QStringLiteral("url"), url}, {QStringLiteral("headers"), authentication}};
    return invokeHost(QStringLiteral("downloadBinaryFileOnPlatform"), arguments)
        .then(
            [](const QVariant& value)
            {
                if (!value.isValid())
                {
                    // An answer without a value counts as an empty body, so callers cannot tell it
                    // from a file of zero bytes.
                    return QByteArray();
                }
                if (value.typeId() != QMetaType::QByteArray)
                {
                    throw HostCallError(QStringLiteral("bad-result"),
                                        QStringLiteral("the body is not a byte list"));
                }
                return value.toByteArray();
            });
}

QFuture<bool> KadenzoInteropSender::downloadFileOnPlatform(const QString& url, const QString& authentication,
                                                           const QString& destination, qint64 maxBytes)
{
    // Calls the same host method as the in-memory download, but with a destination and a size
    // limit added, and expects a flag back instead of the bytes. The limit is just passed along;
    // nothing on this side enforces it.
    const QVariantMap arguments{{QStringLiteral("url"), url},
                                {QStringLiteral("headers"), authentication},
                                {QStringLiteral("destination"), destination},
                                {QStringLiteral("maxBytes"), maxBytes}};
    return invokeHost(QStringLiteral("downloadBinaryFileOnPlatform"), arguments)
        .then(
            [](const QVariant& value)
            {
                if (value.typeId() != QMetaType::Bool)
                {
                    throw HostCallError(QStringLiteral("bad-result"),
                                        QStringLiteral("the answer is not a flag"));
                }
                // False is a regular answer, not a failure: callers must check the value as well
                // as the future's error.
                return value.toBool();
            });
}

void KadenzoInteropSender::toggleFingerDrummingOnPlatform(bool enabled)
{
    invokeHostUnwatched(QStringLiteral("toggleFingerDrumming"), enabledArgument(enabled));
}

// Sent at once whatever the library's state, and a failure is merely logged, so the caller gets no
// sign of whether the host took it.
void KadenzoInteropSender::windowsInputFieldFocusChanged(bool enabled)
{
    invokeHostUnwatched(QStringLiteral("windowsInputFieldFocusChanged"), enabledArgument(enabled));
}

QFuture<void> KadenzoInteropSender::startPracticeMode()
{
    return invokeHostWithoutResult(QStringLiteral("startPracticeMode"));
}

QFuture<void> KadenzoInteropSender::startPerformanceMode()
{
    return invokeHostWithoutResult(QStringLiteral("startPerformanceMode"));
}

// Addresses the host, unlike stopSong(), which addresses the library; calling one does not trigger
// the other.
QFuture<void> KadenzoInteropSender::stopPlayingSong()
{
    return invokeHostWithoutResult(QStringLiteral("stopPlayingSong"));
}

void KadenzoInteropSender::openAndroidSettingsScreen()
{
    invokeHostUnwatched(QStringLiteral("openAndroidSettingsScreen"), QVariant());
}

// Tells the host about a pause and leaves the library's playback alone; pauseSong() is the
// operation for that. The future lets the caller see a failure.
QFuture<void> KadenzoInteropSender::pausedSong()
{
    return invokeHostWithoutResult(QStringLiteral("pausedSong"));
}

QFuture<void> KadenzoInteropSender::resumedSong()
{
    return invokeHostWithoutResult(QStringLiteral("resumedSong"));
}

} // namespace kadenzo
