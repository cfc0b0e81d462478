/*
 * Each override here turns the call it gets into one line of text appended to the log its object
 * was built with, and none of them calls the base version. When several models share one log, the
 * order of its lines is the order of the calls across all of them. Small helpers give values,
 * lists and model pointers a fixed spelling, so a test can compare whole lines. The sensors model
 * also has to answer with a future, which it either finishes at once or leaves open for the test.
 * The play-along and firmware models add a line for their change signal as well.
 */
#include "recording_models.h"

namespace kadenzo::test
{

namespace
{
// Gives every real number in the log the same spelling.
QString number(double value)
{
    // At most ten significant digits, with trailing zeros dropped: 2.0 becomes "2" and 0.1 + 0.2
    // becomes "0.3", so rounding noise does not break a comparison. Large values switch to an
    // exponent: 1e10 reads "1e+10".
    return QString::number(value, 'g', 10);
}
} // namespace

// Picks the spelling by the type the variant holds, not by what it could convert to. The text "5"
// reads '5' in quotes and the integer 5 reads 5, but the double 5.0 also reads 5, so the log does
// not tell an integer from a whole double.
QString describe(const QVariant& value)
{
    switch (value.typeId())
    {
    case QMetaType::QString:
        return QLatin1Char('\'') + value.toString() + QLatin1Char('\'');
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Double:
        return number(value.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    default:
        // Whatever type is not listed above ends here, including an invalid variant and a list
        // nested inside a list.
        return QStringLiteral("?");
    }
}

// Elements keep their order and each goes through the single-value overload: the text a, the
// integer 2 and true give ['a', 2, true]. An empty list gives [].
QString describe(const QVariantList& values)
{
    QStringList parts;
    for (const QVariant& value : values)
    {
        parts.append(describe(value));
    }
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// The same list form for plain doubles, which skip the variant step: {0.5, 2.0} gives [0.5, 2].
QString describe(const QVector<double>& values)
{
    QStringList parts;
    for (double value : values)
    {
        parts.append(number(value));
    }
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// Only tests the pointer for null; the role text comes from the call site. The log therefore shows
// that some object was passed in that position, not which one.
QString present(const void* model, const char* role)
{
    return model ? QString::fromLatin1(role) : QStringLiteral("none");
}

QFuture<void> RecordingSensorsModel::deviceUpdated(const QVariantList& arguments, DrumKitModel* drumKit,
                                                   UserModel* user, AssignmentModel* assignment,
                                                   NotesModel* notes, PositionModel* position,
                                                   ElectronicDrumKitModel* electronicDrumKit,
                                                   VolumeModel* volume)
{
    // All eight texts go into one arg() call, which fills the places in a single pass. A percent
    // sign followed by a digit inside a described argument is then left as it is, not taken for a
    // later place.
    m_log.append(QStringLiteral("SensorsModel.deviceUpdated(%1, %2, %3, %4, %5, %6, %7, %8)")
                     .arg(describe(arguments), present(drumKit, "drumKit"), present(user, "user"),
                          present(assignment, "assignment"), present(notes, "notes"),
                          present(position, "position"), present(electronicDrumKit, "electronicDrumKit"),
                          present(volume, "volume")));
    // Shared, because the deque may have to keep the promise alive after this method returns. A
    // promise destroyed before it is finished cancels its future, which a waiting caller would see
    // as a cancelled update, not an open one.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    // Read on every call, so a test can switch between held and immediate updates along the way.
    if (holdUpdates)
    {
        openUpdates.push_back(promise);
    }
    else
    {
        // Finished before the future is handed out, so the caller gets one that is already
        // complete.
        promise->finish();
    }
    // The future shares the promise's state, so it stays valid when the local pointer goes away.
    return promise->future();
}

// Leaves the held updates alone: promises still open stay open after this call.
void RecordingSensorsModel::cleared(VolumeModel* volume)
{
    m_log.append(QStringLiteral("SensorsModel.cleared(%1)").arg(present(volume, "volume")));
}

// Logs the arguments without storing any device.
void RecordingBluetoothDevicesModel::addAll(const QVariantList& arguments)
{
    m_log.append(QStringLiteral("BluetoothDevicesModel.addAll(%1)").arg(describe(arguments)));
}

void RecordingBluetoothDevicesModel::clearDevices()
{
    m_log.append(QStringLiteral("BluetoothDevicesModel.clearDevices()"));
}

void RecordingNotesModel::handleNoteOn(const QString& device, int channel, int note, double velocity,
                                       double time)
{
    m_log.append(QStringLiteral("NotesModel.handleNoteOn('%1', %2, %3, %4, %5)")
                     .arg(device)
                     .arg(channel)
                     .arg(note)
                     .arg(number(velocity), number(time)));
}

void RecordingNotesModel::playNoteManually(double time, int note)
{
    m_log.append(QStringLiteral("NotesModel.playNoteManually(%1, %2)").arg(number(time)).arg(note));
}

// The quotes around the device are part of the pattern, since the name is inserted directly and
// not through describe().
void RecordingHoverModel::handleHoverStateChanged(const QString& device, int value, int pad)
{
    m_log.append(
        QStringLiteral("HoverModel.handleHoverStateChanged('%1', %2, %3)").arg(device).arg(value).arg(pad));
}

void RecordingDrumKitModel::drumKitLoaded(double progress)
{
    m_log.append(QStringLiteral("DrumKitModel.drumKitLoaded(%1)").arg(number(progress)));
}

void RecordingDrumKitModel::keyboardChangedWindows(int keyboard)
{
    m_log.append(QStringLiteral("DrumKitModel.keyboardChangedWindows(%1)").arg(keyboard));
}

RecordingPlayAlongModel::RecordingPlayAlongModel(QStringList& log)
    : PlayAlongModel(false, nullptr, {}, {}, {}, false, PlayAlongMode::performance), m_log(log)
{
    // The line lands in the log among the method calls, so a test can see where in the sequence
    // the signal came. None of the overrides below emits it. With this object as the context, the
    // connection ends when the object is destroyed.
    connect(this, &StateModel::changed, this,
            [this]() { m_log.append(QStringLiteral("PlayAlongModel.changed()")); });
}

void RecordingPlayAlongModel::startSendingMidi()
{
    m_log.append(QStringLiteral("PlayAlongModel.startSendingMidi()"));
}

void RecordingPlayAlongModel::addMidiData(int index, double time, double duration, int note, int velocity)
{
    // Each arg() call fills the lowest-numbered places still open, so the order of the chain
    // matters: index takes %1, the pair takes %2 and %3, then note and velocity follow. Index 0,
    // time 1.5, duration 0.25, note 38 and velocity 100 end as (0, 1.5, 0.25, 38, 100).
    m_log.append(QStringLiteral("PlayAlongModel.addMidiData(%1, %2, %3, %4, %5)")
                     .arg(index)
                     .arg(number(time), number(duration))
                     .arg(note)
                     .arg(velocity));
}

void RecordingPlayAlongModel::sentAllMidi(std::optional<double> lastMusicTime)
{
    // A missing time reads "none", which keeps it apart from a time of zero, logged as 0.
    m_log.append(QStringLiteral("PlayAlongModel.sentAllMidi(%1)")
                     .arg(lastMusicTime ? number(*lastMusicTime) : QStringLiteral("none")));
}

void RecordingPlayAlongModel::startSendingTimeSignatures()
{
    m_log.append(QStringLiteral("PlayAlongModel.startSendingTimeSignatures()"));
}

void RecordingPlayAlongModel::addTimeSignature(double time, int numerator, int denominator)
{
    m_log.append(QStringLiteral("PlayAlongModel.addTimeSignature(%1, %2, %3)")
                     .arg(number(time))
                     .arg(numerator)
                     .arg(denominator));
}

void RecordingPlayAlongModel::startSendingTempos()
{
    m_log.append(QStringLiteral("PlayAlongModel.startSendingTempos()"));
}

void RecordingPlayAlongModel::addTempo(double time, double beatsPerMinute)
{
    m_log.append(QStringLiteral("PlayAlongModel.addTempo(%1, %2)").arg(number(time), number(beatsPerMinute)));
}

void RecordingPlayAlongModel::temposSent()
{
    m_log.append(QStringLiteral("PlayAlongModel.temposSent()"));
}

void RecordingPlaybackModel::timeUpdated(const QVector<double>& values)
{
    m_log.append(QStringLiteral("PlaybackModel.timeUpdated(%1)").arg(describe(values)));
}

void RecordingDurationModel::timeUpdated(const QVector<double>& values, ActivityTrackingHandler* tracking,
                                         PlayAlongModel* playAlong, PlaybackModel* playback,
                                         SensorsModel* sensors, CourseModel* course)
{
    // The values come first, then the five models in parameter order, each as its role or "none".
    m_log.append(QStringLiteral("DurationModel.timeUpdated(%1, %2, %3, %4, %5, %6)")
                     .arg(describe(values), present(tracking, "tracking"), present(playAlong, "playAlong"),
                          present(playback, "playback"), present(sensors, "sensors"),
                          present(course, "course")));
}

void RecordingSampleModel::timeUpdated(const QVector<double>& values)
{
    m_log.append(QStringLiteral("SampleModel.timeUpdated(%1)").arg(describe(values)));
}

RecordingFirmwareModel::RecordingFirmwareModel(QStringList& log) : m_log(log)
{
    // Logs the signal in between the calls, as the play-along model does.
    connect(this, &StateModel::changed, this,
            [this]() { m_log.append(QStringLiteral("FirmwareModel.changed()")); });
}

void RecordingFirmwareModel::onDeviceInformation(const QVariantList& arguments)
{
    m_log.append(QStringLiteral("FirmwareModel.onDeviceInformation(%1)").arg(describe(arguments)));
}

void RecordingFirmwareModel::onSessionValidation(const QByteArray& records)
{
    // The raw bytes are written as lowercase hex, two digits each, so zero and unprintable bytes
    // stay readable: 0x01 0xff gives 01ff. Empty records leave nothing between the parentheses.
    m_log.append(
        QStringLiteral("FirmwareModel.onSessionValidation(%1)").arg(QString::fromLatin1(records.toHex())));
}

void RecordingFirmwareModel::fotaResult()
{
    m_log.append(QStringLiteral("FirmwareModel.fotaResult()"));
}

void RecordingPositionModel::setPosition(int stick, int x, int y, int z)
{
    m_log.append(QStringLiteral("PositionModel.setPosition(%1, %2, %3, %4)").arg(stick).arg(x).arg(y).arg(z));
}

void RecordingPositionModel::onNoteEvent(const QVariantList& arguments)
{
    m_log.append(QStringLiteral("PositionModel.onNoteEvent(%1)").arg(describe(arguments)));
}

void RecordingPositionModel::onRotateEvent(int stick, HoverModel* hover, DrumKitModel* drumKit,
                                           double heading, double pitch)
{
    // The stick fills %1 first; the four texts then take %2 to %5 in one call.
    m_log.append(
        QStringLiteral("PositionModel.onRotateEvent(%1, %2, %3, %4, %5)")
            .arg(stick)
            .arg(present(hover, "hover"), present(drumKit, "drumKit"), number(heading), number(pitch)));
}

void RecordingPositionModel::onButtonEvent(const QVariantList& arguments)
{
    m_log.append(QStringLiteral("PositionModel.onButtonEvent(%1)").arg(describe(arguments)));
}

void RecordingAudioModel::updateBufferSizes(const QVector<int>& sizes)
{
    // The sizes are joined here because the describe() overloads cover variants and doubles, not a
    // list of ints. {128, 256} gives [128, 256] and no sizes give [].
    QStringList parts;
    for (int size : sizes)
    {
        parts.append(QString::number(size));
    }
    m_log.append(QStringLiteral("AudioModel.updateBufferSizes([%1])").arg(parts.join(QStringLiteral(", "))));
}

void RecordingAudioModel::updateAudioDevices(const QStringList& devices)
{
    // The outer quotes sit in the pattern and the inner ones in the separator: A and B give ['A',
    // 'B']. An empty list gives [''], the same as a list holding one empty text.
    m_log.append(
        QStringLiteral("AudioModel.updateAudioDevices(['%1'])").arg(devices.join(QStringLiteral("', '"))));
}

void RecordingButtonHandler::handleButtonPress(int sensor, int button, bool pressed, PlaybackModel* playback,
                                               DurationModel* duration, PlayAlongModel* playAlong,
                                               DrumKitModel* drumKit, VolumeModel* volume)
{
    // The line starts with the name of the base class, not of the recording one; the other
    // overrides follow the same rule.
    m_log.append(QStringLiteral("KadenzoButtonHandler.handleButtonPress(%1, %2, %3, %4, %5, %6, %7, %8)")
                     .arg(sensor)
                     .arg(button)
                     .arg(pressed ? QStringLiteral("true") : QStringLiteral("false"),
                          present(playback, "playback"), present(duration, "duration"),
                          present(playAlong, "playAlong"), present(drumKit, "drumKit"),
                          present(volume, "volume")));
}

void RecordingMenuHandler::handleClick(const QString& command, PlayAlongModel* playAlong,
                                       PlaybackModel* playback, VolumeModel* volume, DurationModel* duration)
{
    // The command is inserted between quotes as it came; nothing is looked up or carried out.
    m_log.append(QStringLiteral("MenuHandler.handleClick('%1', %2, %3, %4, %5)")
                     .arg(command, present(playAlong, "playAlong"), present(playback, "playback"),
                          present(volume, "volume"), present(duration, "duration")));
}

void provideRecordingModels(ModelRegistry& registry, QStringList& log)
{
    // The factories capture this pointer by value and write to the caller's list whenever they
    // run, so that list has to outlive them and the models they make.
    QStringList* target = &log;
    registry.provide<SensorsModel>([target]() { return std::make_unique<RecordingSensorsModel>(*target); });
    registry.provide<BluetoothDevicesModel>(
        [target]() { return std::make_unique<RecordingBluetoothDevicesModel>(*target); });
    registry.provide<NotesModel>([target]() { return std::make_unique<RecordingNotesModel>(*target); });
    registry.provide<HoverModel>([target]() { return std::make_unique<RecordingHoverModel>(*target); });
    registry.provide<DrumKitModel>([target]() { return std::make_unique<RecordingDrumKitModel>(*target); });
    registry.provide<SampleModel>([target]() { return std::make_unique<RecordingSampleModel>(*target); });
    registry.provide<FirmwareModel>([target]() { return std::make_unique<RecordingFirmwareModel>(*target); });
    registry.provide<PositionModel>([target]() { return std::make_unique<RecordingPositionModel>(*target); });
    registry.provide<AudioModel>([target]() { return std::make_unique<RecordingAudioModel>(*target); });
    registry.provide<VolumeModel>([]() { return std::make_unique<VolumeModel>(); });
    registry.provide<UserModel>([]() { return std::make_unique<UserModel>(); });
    registry.provide<AssignmentModel>([]() { return std::make_unique<AssignmentModel>(); });
    registry.provide<ElectronicDrumKitModel>([]() { return std::make_unique<ElectronicDrumKitModel>(); });
    registry.provide<CourseModel>([]() { return std::make_unique<CourseModel>(); });
}

} // namespace kadenzo::test
