/*
 * Turns loosely typed messages into typed Qt signals, from two sources. A native event arrives as
 * a list, its first entry picks a decode method from a fixed table, and that method reads the
 * remaining values by position and emits the matching signal; a value error thrown on the way is
 * caught at the dispatcher and costs just that one event. A host call is picked by method name,
 * has its arguments checked, emits a signal and then answers through a result object that is kept
 * alive until a later event loop turn. Two events reach past the signals: the music time is
 * remembered for the end of a MIDI stream, and the setup event releases the sender's queue.
 */
#include "services/kadenzo_interop_receiver.h"

#include "services/interop_log.h"
#include "services/kadenzo_interop_sender.h"
#include "services/native_event_arguments.h"
#include "services/report_list.h"

#include <QHash>
#include <QTimer>
#include <QVariantMap>

#include <cmath>

namespace kadenzo
{

namespace
{
// The error code that the host call handlers share when they reject arguments; the message beside
// it names the expected argument.
const QString kInvalidArguments = QStringLiteral("invalid-arguments");

// Tests the stored type, not convertibility: a number would convert to a QString, yet it is
// refused here.
bool isText(const QVariant& value)
{
    return value.typeId() == QMetaType::QString;
}
} // namespace

KadenzoInteropReceiver::KadenzoInteropReceiver(QObject* parent) : QObject(parent) {}

KadenzoInteropReceiver::~KadenzoInteropReceiver() = default;

// Maps event names to member functions. Events without values need no decode method of their own,
// because an instance of announce emits their signal. Two names may share one signal, as the two
// MIDI "empty" events do. A new event needs a row here, otherwise the dispatcher skips it
// silently.
const QHash<QString, KadenzoInteropReceiver::Action>& KadenzoInteropReceiver::actions()
{
    using R = KadenzoInteropReceiver;
    // Built on the first call and then reused for the life of the program, so looking up an event
    // costs one hash access.
    static const QHash<QString, Action> table{
        {QStringLiteral("handleAvailableMidiDevicesUpdated"), &R::decodeMidiDevicesUpdated},
        {QStringLiteral("handleAvailableMidiDevicesEmpty"), &R::announce<&R::midiDevicesEmpty>},
        {QStringLiteral("handleDevicesEmpty"), &R::announce<&R::midiDevicesEmpty>},
        {QStringLiteral("windowsDeviceListUpdated"), &R::decodeBluetoothDeviceListUpdated},
        {QStringLiteral("windowsDeviceEmpty"), &R::decodeBluetoothDeviceEmpty},
        {QStringLiteral("handleNoteOn"), &R::decodeNoteOn},
        {QStringLiteral("handleHoverStateChanged"), &R::decodeHoverStateChanged},
        {QStringLiteral("handleDrumkitLoaded"), &R::decodeDrumKitLoaded},
        {QStringLiteral("sendMessage"), &R::ignored},
        {QStringLiteral("startSendingMidi"), &R::announce<&R::midiStreamStarted>},
        {QStringLiteral("addMidiData"), &R::decodeAddMidiData},
        {QStringLiteral("sentAllMidi"), &R::decodeSentAllMidi},
        {QStringLiteral("startSendingTimeSignatures"), &R::announce<&R::timeSignaturesStarted>},
        {QStringLiteral("addedTimeSignature"), &R::decodeAddedTimeSignature},
        {QStringLiteral("timeSignaturesSent"), &R::announce<&R::timeSignaturesEnded>},
        {QStringLiteral("startSendingTempos"), &R::announce<&R::temposStarted>},
        {QStringLiteral("addedTempo"), &R::decodeAddedTempo},
        {QStringLiteral("temposSent"), &R::announce<&R::temposEnded>},
        {QStringLiteral("musicTimeUpdated"), &R::decodeMusicTimeUpdated},
        {QStringLiteral("onDeviceInformation"), &R::decodeDeviceInformation},
        {QStringLiteral("onSessionValidation"), &R::decodeSessionValidation},
        {QStringLiteral("fotaProgress"), &R::decodeFotaProgress},
        {QStringLiteral("fotaResult"), &R::decodeFotaResult},
        {QStringLiteral("onRotateEvent"), &R::decodeRotateEvent},
        {QStringLiteral("onMoveEvent"), &R::decodeMoveEvent},
        {QStringLiteral("onButtonEvent"), &R::decodeButtonEvent},
        {QStringLiteral("onHitEvent"), &R::decodeHitEvent},
        {QStringLiteral("setupComplete"), &R::decodeSetupComplete},
        {QStringLiteral("sendBufferSizes"), &R::decodeBufferSizes},
        {QStringLiteral("sendAudioOutputDevices"), &R::decodeAudioOutputDevices},
        {QStringLiteral("audioOutputUnavailable"), &R::announce<&R::audioOutputUnavailable>},
    };
    return table;
}

// Runs one event from start to end before returning, so slots connected directly have finished by
// the time the next message is handled.
void KadenzoInteropReceiver::handleNativeMessage(const QVariant& message)
{
    if (message.typeId() != QMetaType::QVariantList)
    {
        return;
    }
    // A copy of the list, so that taking the name off the front leaves the caller's message as it
    // was.
    QVariantList values = message.toList();
    if (values.isEmpty() || values.first().typeId() != QMetaType::QString)
    {
        qCWarning(lcInterop) << "native event without a name ignored";
        return;
    }
    // Removing the name shifts the values down by one: for ["handleNoteOn", device, channel, ...]
    // the device becomes index 0 and the channel index 1, which is how the decode methods count.
    const QString name = values.takeFirst().toString();
    // An unknown name yields a null member pointer, which must be tested before the call below.
    const Action action = actions().value(name, nullptr);
    if (!action)
    {
        return; // among them "onHandshakeDone"
    }
    try
    {
        (this->*action)(NativeEventArguments(std::move(values)));
    }
    catch (const NativeEventValueError& error)
    {
        // Catches value errors alone; other exceptions pass on to the caller. The log names the
        // event and the reason, and the next message is handled as usual.
        qCWarning(lcInterop) << "native event" << name << "dropped:" << error.what();
    }
}

// The list goes out as it came. Its entries are not checked here, so a slot has to test each one
// before relying on its type.
void KadenzoInteropReceiver::decodeMidiDevicesUpdated(const NativeEventArguments& arguments)
{
    emit midiDevicesUpdated(arguments.values());
}

void KadenzoInteropReceiver::decodeBluetoothDeviceListUpdated(const NativeEventArguments& arguments)
{
    emit bluetoothDevicesUpdated(arguments.values());
}

// The Bluetooth list went empty, and with it every device.
void KadenzoInteropReceiver::decodeBluetoothDeviceEmpty(const NativeEventArguments&)
{
    emit bluetoothDevicesEmpty();
    emit midiDevicesEmpty();
}

void KadenzoInteropReceiver::decodeNoteOn(const NativeEventArguments& arguments)
{
    // Every value is read (and checked) before anyone hears of the note.
    const QString device = arguments.text(0);
    const int channel = arguments.integer(1);
    const int note = arguments.integer(2);
    // An empty velocity is a valid event and is passed on as empty, so slots must not read it as
    // 0.
    const std::optional<double> velocity = arguments.optionalReal(3);
    const double time = arguments.real(4);
    emit noteOn(device, channel, note, velocity, time);
}

void KadenzoInteropReceiver::decodeHoverStateChanged(const NativeEventArguments& arguments)
{
    const QString device = arguments.text(0);
    const int value = arguments.integer(1);
    const int pad = arguments.integer(2);
    emit hoverStateChanged(device, value, pad);
}

void KadenzoInteropReceiver::decodeDrumKitLoaded(const NativeEventArguments& arguments)
{
    emit drumKitLoaded(arguments.real(0));
}

// Gives a known event an entry in the table while doing nothing with it; its values are not even
// read, so they cannot cause an error.
void KadenzoInteropReceiver::ignored(const NativeEventArguments&) {}

// Reading into locals fixes the order of the checks. Inside the emit the order of evaluation would
// be unspecified, and with two bad values the logged one could vary.
void KadenzoInteropReceiver::decodeAddMidiData(const NativeEventArguments& arguments)
{
    const int index = arguments.integer(0);
    const double time = arguments.real(1);
    const double duration = arguments.real(2);
    const int note = arguments.integer(3);
    const int velocity = arguments.integer(4);
    emit midiDataAdded(index, time, duration, note, velocity);
}

// Closes the stream with the last position remembered from "musicTimeUpdated", or with an empty
// optional when no such event has been decoded yet.
void KadenzoInteropReceiver::decodeSentAllMidi(const NativeEventArguments&)
{
    emit midiStreamEnded(m_lastMusicTime);
}

void KadenzoInteropReceiver::decodeAddedTimeSignature(const NativeEventArguments& arguments)
{
    const double time = arguments.real(0);
    const int numerator = arguments.integer(1);
    const int denominator = arguments.integer(2);
    emit timeSignatureAdded(time, numerator, denominator);
}

void KadenzoInteropReceiver::decodeAddedTempo(const NativeEventArguments& arguments)
{
    const double time = arguments.real(0);
    const double beatsPerMinute = arguments.real(1);
    emit tempoAdded(time, beatsPerMinute);
}

void KadenzoInteropReceiver::decodeMusicTimeUpdated(const NativeEventArguments& arguments)
{
    const QVector<double> times = arguments.reals(0, 4);
    // Stored before the signal goes out, so a slot that asks lastMusicTime() already gets the new
    // position. If reading the four values throws, the previous position stays.
    m_lastMusicTime = times.first();
    emit musicTimeUpdated(times);
}

void KadenzoInteropReceiver::decodeDeviceInformation(const NativeEventArguments& arguments)
{
    emit deviceInformation(arguments.values());
}

void KadenzoInteropReceiver::decodeSessionValidation(const NativeEventArguments& arguments)
{
    // Strict decoding: by default Qt skips characters outside the Base64 alphabet, which would
    // turn damaged text into wrong bytes without notice. With the abort flag, one bad character
    // fails the whole text.
    const auto decoded = QByteArray::fromBase64Encoding(
        arguments.text(0).toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
    {
        // Joins the path of a wrongly typed value: the dispatcher catches it, logs it and drops
        // the event.
        throw NativeEventValueError("the session records are not Base64");
    }
    emit sessionValidation(*decoded);
}

void KadenzoInteropReceiver::decodeFotaProgress(const NativeEventArguments& arguments)
{
    emit firmwareProgress(arguments.real(0));
}

void KadenzoInteropReceiver::decodeFotaResult(const NativeEventArguments& arguments)
{
    emit firmwareResult(arguments.integer(0));
}

void KadenzoInteropReceiver::decodeRotateEvent(const NativeEventArguments& arguments)
{
    const int sensor = arguments.integer(0);
    const double yaw = arguments.real(1);
    const double pitch = arguments.real(2);
    emit stickRotated(sensor, yaw, pitch);
}

void KadenzoInteropReceiver::decodeMoveEvent(const NativeEventArguments& arguments)
{
    const int sensor = arguments.integer(0);
    const int x = arguments.integer(1);
    const int y = arguments.integer(2);
    const int z = arguments.integer(3);
    emit stickMoved(sensor, x, y, z);
}

// The three leading values are checked and typed, then the complete list is sent along with them,
// so slots can reach further values, which are unchecked.
void KadenzoInteropReceiver::decodeButtonEvent(const NativeEventArguments& arguments)
{
    const int sensor = arguments.integer(0);
    const int button = arguments.integer(1);
    const bool pressed = arguments.boolean(2);
    emit sensorButton(sensor, button, pressed, arguments.values());
}

void KadenzoInteropReceiver::decodeHitEvent(const NativeEventArguments& arguments)
{
    emit sensorHit(arguments.values());
}

void KadenzoInteropReceiver::decodeSetupComplete(const NativeEventArguments&)
{
    // Without a sender the event has no effect. With one, the queued operations run inside this
    // call, before the next native message is looked at.
    if (m_sender)
    {
        m_sender->setupCompleted();
    }
}

// Parses a comma-separated text, so "64,128" becomes the list 64, 128. The signal waits until the
// last piece has parsed, which makes the result all or nothing.
void KadenzoInteropReceiver::decodeBufferSizes(const NativeEventArguments& arguments)
{
    QVector<int> sizes;
    const QStringList pieces = arguments.text(0).split(QLatin1Char(','));
    for (const QString& piece : pieces)
    {
        bool ok = false;
        const int size = piece.toInt(&ok, 10);
        // An empty piece fails too: "64,128," splits into three pieces, the last one empty, and
        // the whole report is dropped. An empty text gives one empty piece and ends the same way.
        if (!ok)
        {
            throw NativeEventValueError("a buffer size is not a decimal integer");
        }
        sizes.append(size);
    }
    emit bufferSizesReported(sizes);
}

void KadenzoInteropReceiver::decodeAudioOutputDevices(const NativeEventArguments& arguments)
{
    emit audioOutputDevicesReported(splitReportList(arguments.text(0)));
}

// The host program's calls on "com.kadenzo": menu commands, finger-drumming
// keys and keyboard layout changes.

void KadenzoInteropReceiver::handlePlatformCalls(const glintel::MethodCall& call,
                                                 std::unique_ptr<glintel::MethodResult> result)
{
    // Shared, because the success answer is given from a timer callback that needs its own hold on
    // the result after this method has returned.
    std::shared_ptr<glintel::MethodResult> shared(std::move(result));
    if (call.method == QLatin1String("menuInvoked"))
    {
        menuInvoked(call, shared);
    }
    else if (call.method == QLatin1String("keyboardWindows"))
    {
        keyboardWindows(call, shared);
    }
    else if (call.method == QLatin1String("keyboardChangedWindows"))
    {
        keyboardChangedWindows(call, shared);
    }
    else if (call.method == QLatin1String("fractionCompleted"))
    {
        fractionCompleted(call, shared);
    }
    else
    {
        // Tells the host that the method is unknown, so that the call does not stay unanswered.
        shared->notImplemented();
    }
}

void KadenzoInteropReceiver::answerLater(std::shared_ptr<glintel::MethodResult> result)
{
    // The receiver is the timer's context object: if it is destroyed first, the callback does not
    // run and no success is sent.
    QTimer::singleShot(0, this, [result]() { result->success(QVariantMap()); });
}

void KadenzoInteropReceiver::menuInvoked(const glintel::MethodCall& call,
                                         std::shared_ptr<glintel::MethodResult> result)
{
    const QVariant command = call.argument(QStringLiteral("args"));
    const QVariant value = call.argument(QStringLiteral("value"));
    // "value" may be missing, but if present it must be text. It is checked and then not used; the
    // command alone is passed on.
    if (!isText(command) || (value.isValid() && !isText(value)))
    {
        result->error(kInvalidArguments, QStringLiteral("menuInvoked takes a text \"args\""));
        return;
    }
    // The command runs as a task of its own; the answer does not wait for it.
    QTimer::singleShot(0, this, [this, text = command.toString()]() { emit menuCommand(text); });
    answerLater(result);
}

void KadenzoInteropReceiver::keyboardWindows(const glintel::MethodCall& call,
                                             std::shared_ptr<glintel::MethodResult> result)
{
    const QVariant value = call.argument(QStringLiteral("value"));
    if (!isText(value))
    {
        result->error(kInvalidArguments, QStringLiteral("keyboardWindows takes a text \"value\""));
        return;
    }
    // Emitted directly, so slots on this thread have handled the key before the answer is even
    // scheduled.
    emit keyPressed(value.toString());
    answerLater(result);
}

void KadenzoInteropReceiver::keyboardChangedWindows(const glintel::MethodCall& call,
                                                    std::shared_ptr<glintel::MethodResult> result)
{
    const QVariant keyboard = call.argument(QStringLiteral("keyboard"));
    const bool isInteger = keyboard.typeId() == QMetaType::Int || keyboard.typeId() == QMetaType::LongLong;
    if (keyboard.isValid() && !isInteger)
    {
        result->error(kInvalidArguments,
                      QStringLiteral("keyboardChangedWindows takes an integer \"keyboard\""));
        return;
    }
    // A missing "keyboard" is not an error and is reported as layout 0.
    emit keyboardLayoutChanged(keyboard.isValid() ? keyboard.toInt() : 0);
    answerLater(result);
}

void KadenzoInteropReceiver::fractionCompleted(const glintel::MethodCall& call,
                                               std::shared_ptr<glintel::MethodResult> result)
{
    // The share of the file being downloaded; our host does not report it.
    const QVariant progress = call.argument(QStringLiteral("progress"));
    bool isNumber = false;
    const double fraction = progress.toDouble(&isNumber);
    const int type = progress.typeId();
    // The type test is needed besides the conversion, since QVariant would also turn the text
    // "0.5" or a bool into a double.
    if (!(type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong) || !isNumber ||
        !std::isfinite(fraction))
    {
        result->error(kInvalidArguments, QStringLiteral("fractionCompleted takes a number \"progress\""));
        return;
    }
    emit downloadProgress(fraction);
    answerLater(result);
}

} // namespace kadenzo
