// The host program's calls on "com.kadenzo": menu commands, finger-drumming
// keys and keyboard layout changes.
#include "services/kadenzo_interop_receiver.h"

#include <QTimer>
#include <QVariantMap>

#include <cmath>

namespace kadenzo
{

namespace
{
// Sent as the error code with each rejected argument, so the host can tell a malformed call from
// an unknown method.
const QString kInvalidArguments = QStringLiteral("invalid-arguments");

// A strict type check without conversion; an invalid QVariant fails it as well, which makes a
// missing argument count as not text.
bool isText(const QVariant& value)
{
    return value.typeId() == QMetaType::QString;
}
} // namespace

// Picks the handler by exact, case-sensitive method name. Each handler takes over the duty to
// answer: at once with an error, or later through answerLater.
void KadenzoInteropReceiver::handlePlatformCalls(const glintel::MethodCall& call,
                                                 std::unique_ptr<glintel::MethodResult> result)
{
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
        shared->notImplemented();
    }
}

void KadenzoInteropReceiver::answerLater(std::shared_ptr<glintel::MethodResult> result)
{
    // The lambda holds a copy of the shared pointer, which keeps the result object alive until the
    // timer fires.
    QTimer::singleShot(0, this, [result]() { result->success(QVariantMap()); });
}

void KadenzoInteropReceiver::menuInvoked(const glintel::MethodCall& call,
                                         std::shared_ptr<glintel::MethodResult> result)
{
    const QVariant command = call.argument(QStringLiteral("args"));
    const QVariant value = call.argument(QStringLiteral("value"));
    // Rejection happens before a timer is started, so a refused call gets one error and no menu
    // command.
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
    emit keyPressed(value.toString());
    answerLater(result);
}

void KadenzoInteropReceiver::keyboardChangedWindows(const glintel::MethodCall& call,
                                                    std::shared_ptr<glintel::MethodResult> result)
{
    const QVariant keyboard = call.argument(QStringLiteral("keyboard"));
    // Both integer widths are accepted, since the sender of the call may deliver either; the text
    // "3" or the double 3.0 is refused.
    const bool isInteger = keyboard.typeId() == QMetaType::Int || keyboard.typeId() == QMetaType::LongLong;
    if (keyboard.isValid() && !isInteger)
    {
        result->error(kInvalidArguments,
                      QStringLiteral("keyboardChangedWindows takes an integer \"keyboard\""));
        return;
    }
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
    // NaN and infinity are refused along with other types. The range is not limited: 0.25 and 25
    // both pass and reach the slots unchanged.
    if (!(type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong) || !isNumber ||
        !std::isfinite(fraction))
    {
        result->error(kInvalidArguments, QStringLiteral("fractionCompleted takes a number \"progress\""));
        return;
    }
    // Slots connected directly see the fraction before the host gets its empty-map answer.
    emit downloadProgress(fraction);
    answerLater(result);
}

} // namespace kadenzo
