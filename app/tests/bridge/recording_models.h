/*
 * Each class replaces some virtual methods of a real model or handler with versions that only
 * record, and leaves the rest of the base class as it is. All of them hold a reference to a log
 * owned by the caller, so one list can gather the calls of many objects in order, and it must
 * outlive them. A few have public fields that a test sets beforehand to steer what the code under
 * test gets back. The free functions define how arguments are spelled in the log.
 */
#pragma once

// Models and handlers that write each call they get into one log, as text:
// "Model.method(arguments)". A model argument shows as its role ("volume")
// or "none".

#include "models/handlers/kadenzo_button_handler.h"
#include "models/handlers/menu_handler.h"
#include "models/provider/model_registry.h"
#include "models/state/assignment_model.h"
#include "models/state/audio_model.h"
#include "models/state/bluetooth_devices_model.h"
#include "models/state/course_model.h"
#include "models/state/drum_kit_model.h"
#include "models/state/duration_model.h"
#include "models/state/electronic_drum_kit_model.h"
#include "models/state/firmware_model.h"
#include "models/state/hover_model.h"
#include "models/state/notes_model.h"
#include "models/state/play_along_model.h"
#include "models/state/playback_model.h"
#include "models/state/position_model.h"
#include "models/state/sample_model.h"
#include "models/state/sensors_model.h"
#include "models/state/user_model.h"
#include "models/state/volume_model.h"
#include "services/clock/clock.h"
#include "services/kadenzo_interop_sender.h"
#include "services/storage/preferences.h"

#include <QPromise>
#include <QStringList>
#include <QVariant>

#include <deque>
#include <functional>
#include <memory>

namespace kadenzo::test
{

// Expected lines in a test have to match this spelling exactly, so a change to it changes what
// every recording model writes.
QString describe(const QVariant& value);
QString describe(const QVariantList& values);
QString describe(const QVector<double>& values);
// Takes an untyped pointer so that one function serves every model class. The role must not be
// null when the model is present.
QString present(const void* model, const char* role);

// Besides logging, this model decides when a device update completes, which lets a test look at
// what its caller does while the update is still running.
class RecordingSensorsModel : public SensorsModel
{
public:
    explicit RecordingSensorsModel(QStringList& log) : m_log(log) {}
    // When set, each device update stays open until the test finishes it.
    bool holdUpdates = false;
    // Held promises, oldest first. Nothing in this class takes them out again: the test calls
    // finish() on an entry, and dropping one unfinished cancels the future its caller holds.
    std::deque<std::shared_ptr<QPromise<void>>> openUpdates;

    // Returns a finished future unless holdUpdates is set at the time of the call.
    QFuture<void> deviceUpdated(const QVariantList& arguments, DrumKitModel* drumKit, UserModel* user,
                                AssignmentModel* assignment, NotesModel* notes, PositionModel* position,
                                ElectronicDrumKitModel* electronicDrumKit, VolumeModel* volume) override;
    void cleared(VolumeModel* volume) override;

private:
    // A reference, not a copy, so the lines show up in the caller's list at once. The same holds
    // for m_log in the classes below.
    QStringList& m_log;
};

// Keeps no devices of its own: after addAll() only the log tells what arrived.
class RecordingBluetoothDevicesModel : public BluetoothDevicesModel
{
public:
    explicit RecordingBluetoothDevicesModel(QStringList& log) : m_log(log) {}
    void addAll(const QVariantList& arguments) override;
    void clearDevices() override;

private:
    QStringList& m_log;
};

class RecordingNotesModel : public NotesModel
{
public:
    explicit RecordingNotesModel(QStringList& log) : m_log(log) {}
    void handleNoteOn(const QString& device, int channel, int note, std::optional<double> velocity,
                      double time) override;
    void playNoteManually(int time, int note) override;

private:
    QStringList& m_log;
};

class RecordingHoverModel : public HoverModel
{
public:
    explicit RecordingHoverModel(QStringList& log) : m_log(log) {}
    void handleHoverStateChanged(const QString& device, int value, int pad) override;

private:
    QStringList& m_log;
};

// Records the two notifications below and answers the finger drumming questions from its public
// fields. Those questions leave no line in the log, so asking them often does not disturb a
// comparison.
class RecordingDrumKitModel : public DrumKitModel
{
public:
    explicit RecordingDrumKitModel(QStringList& log) : m_log(log) {}
    // Off until a test turns it on; keys and pads can be filled independently, as nothing here
    // ties the three together.
    bool fingerDrumming = false;
    QString keys;
    QVector<std::optional<ColoredDrumKitItemType>> pads;

    void drumKitLoaded(double progress) override;
    void keyboardChangedWindows(int keyboard) override;
    bool fingerDrummingEnabled() const override { return fingerDrumming; }
    QString fingerDrummingKeys() const override { return keys; }
    // Ignores its argument and gives the same pads for every value, including none.
    QVector<FingerDrummingPad> getFingerDrummingPads(std::optional<int>) const override { return pads; }

private:
    QStringList& m_log;
};

// Logs the transfer of notes, time signatures and tempos piece by piece and stores none of it, so
// the log is the only place to check what was sent and in which order.
class RecordingPlayAlongModel : public PlayAlongModel
{
public:
    // Defined in the source file, where it passes fixed arguments to the base and connects the
    // change signal.
    explicit RecordingPlayAlongModel(QStringList& log);
    void startSendingMidi() override;
    void addMidiData(int index, double time, double duration, int note, int velocity) override;
    void sentAllMidi(std::optional<double> lastMusicTime) override;
    void startSendingTimeSignatures() override;
    void addTimeSignature(double time, int numerator, int denominator) override;
    void startSendingTempos() override;
    void addTempo(double time, double beatsPerMinute) override;
    void temposSent() override;

private:
    QStringList& m_log;
};

class RecordingPlaybackModel : public PlaybackModel
{
public:
    explicit RecordingPlaybackModel(QStringList& log) : m_log(log) {}
    void timeUpdated(const QVector<double>& values) override;

private:
    QStringList& m_log;
};

// Shares the name timeUpdated with the playback and sample models; the class name at the start of
// each line tells them apart.
class RecordingDurationModel : public DurationModel
{
public:
    explicit RecordingDurationModel(QStringList& log) : m_log(log) {}
    void timeUpdated(const QVector<double>& values, ActivityTrackingHandler* tracking,
                     PlayAlongModel* playAlong, PlaybackModel* playback, SensorsModel* sensors,
                     CourseModel* course) override;

private:
    QStringList& m_log;
};

class RecordingSampleModel : public SampleModel
{
public:
    explicit RecordingSampleModel(QStringList& log) : m_log(log) {}
    void timeUpdated(const QVector<double>& values) override;

private:
    QStringList& m_log;
};

// Only the three methods below are replaced; the constructor also connects the change signal to
// the log.
class RecordingFirmwareModel : public FirmwareModel
{
public:
    explicit RecordingFirmwareModel(QStringList& log);
    void onDeviceInformation(const QVariantList& arguments) override;
    void onSessionValidation(const QByteArray& records) override;
    void fotaResult() override;

private:
    QStringList& m_log;
};

class RecordingPositionModel : public PositionModel
{
public:
    explicit RecordingPositionModel(QStringList& log) : m_log(log) {}
    void setPosition(int stick, int x, int y, int z) override;
    void onNoteEvent(const QVariantList& arguments) override;
    void onRotateEvent(int stick, HoverModel* hover, DrumKitModel* drumKit, double heading,
                       double pitch) override;
    void onButtonEvent(const QVariantList& arguments) override;

private:
    QStringList& m_log;
};

// Unlike the other recording models, this one needs real services, because the base class is built
// on them. Methods other than the two below run the base class's own code.
class RecordingAudioModel : public AudioModel
{
public:
    // The base is built before m_log is bound. A virtual call made inside the base constructor
    // would reach the base version, so nothing is logged until construction is done.
    RecordingAudioModel(QStringList& log, Preferences& preferences, KadenzoInteropSender& sender,
                        Clock& clock)
        : AudioModel(preferences, sender, clock), m_log(log)
    {
    }
    void updateBufferSizes(const QVector<int>& sizes) override;
    void updateAudioDevices(const QStringList& devices) override;

private:
    QStringList& m_log;
};

// Swallows button presses: the models passed in are only tested for null and are not called.
class RecordingButtonHandler : public KadenzoButtonHandler
{
public:
    explicit RecordingButtonHandler(QStringList& log) : m_log(log) {}
    void handleButtonPress(int sensor, int button, bool pressed, PlaybackModel* playback,
                           DurationModel* duration, PlayAlongModel* playAlong, DrumKitModel* drumKit,
                           VolumeModel* volume) override;

private:
    QStringList& m_log;
};

// Logs the command without acting on it, so a test sees what was asked for and not its effects.
class RecordingMenuHandler : public MenuHandler
{
public:
    explicit RecordingMenuHandler(QStringList& log) : m_log(log) {}
    void handleClick(const QString& command, PlayAlongModel* playAlong, PlaybackModel* playback,
                     VolumeModel* volume, DurationModel* duration) override;

private:
    QStringList& m_log;
};

// What the models that store and send are built on.
struct ModelServices
{
    // References, so whoever fills the struct keeps ownership, and the objects must live as long
    // as anything built on them.
    Preferences& preferences;
    Clock& clock;
    // A function and not a reference, so the sender is looked up at the time of the call, not when
    // the struct is filled. It has to be set: calling an empty std::function throws.
    std::function<KadenzoInteropSender&()> sender; // the bridge of the moment
};

// Registers a recording model of every type the bridge looks up.
void provideRecordingModels(ModelRegistry& registry, QStringList& log, const ModelServices& services);

} // namespace kadenzo::test
