#pragma once

#include "models/classes/device_name.h"
#include "models/classes/sensor.h"
#include "models/state/state_model.h"
#include "services/database/assignment_database_service.h"
#include "services/devices/device_services.h"
#include "services/state/sensors_state.h"

#include <QFuture>
#include <QList>
#include <QVariantList>

#include <memory>
#include <optional>

namespace kadenzo
{

class AssignmentModel;
class AudioModel;
class DrumKitModel;
class ElectronicDrumKitModel;
class ElectronicKitMatcher;
class NotesModel;
class PositionModel;
class SensorContext;
struct SensorReportModels;
class UserModel;
class VolumeModel;

// The input devices the native library reports as connected: motion
// sensors of both generations, electronic kits and other MIDI inputs. A
// report replaces the list; it is classified by name, shown under each
// device's stored display name, and a changed device count re-matches the
// electronic kits against their stored note assignments and presets,
// selects the first kit, and starts the raw sensor link and the stored pad
// zones. The kits' matching is an ElectronicKitMatcher's.
//
// Reports run one at a time (the bridge's task queue), and so does `cleared`,
// so a list emptied by an unplug is never refilled by a report that was
// still waiting for the database. UI thread only.
class SensorsModel : public StateModel, public SensorsState
{
    Q_OBJECT
public:
    // `audio`: the app's one AudioModel (built at start-up); may be null.
    explicit SensorsModel(AudioModel* audio = nullptr, DeviceServices services = {});
    ~SensorsModel() override;

    AudioModel* audioModel() const { return m_audio; }
    // What the model was built with; the device pages send through it too.
    const DeviceServices& services() const;

    // The devices, each id once: later devices with an id seen before are
    // dropped from the list here (without a notification).
    const QList<Sensor>& items();
    // The first device with that id; null when there is none. Valid until
    // the next report.
    Sensor* getSensor(const QString& id);
    bool volantix2Connected() const;
    // Some device is connected and none of them is a motion sensor.
    virtual bool electronicDrumKitConnected() const;
    // The kind of the first device; none without devices.
    std::optional<SensorsType> volantixSensors() const;
    // "E-Kit Connected", "Volantix Connected" or the number of devices.
    QString getConnectedString();

    // One device report (one JSON text); completes when it has been taken
    // over. Every model may be null.
    virtual QFuture<void> deviceUpdated(const QVariantList& arguments, DrumKitModel* drumKit, UserModel* user,
                                        AssignmentModel* assignment, NotesModel* notes,
                                        PositionModel* position, ElectronicDrumKitModel* electronicDrumKit,
                                        VolumeModel* volume);
    // Matches each kit device against its own rows, the rows stored under its
    // display name, else the longest matching preset, one after the other.
    QFuture<void> assignElectronicDrumKits(const QList<Sensor>& kits, DrumKitModel* drumKit, UserModel* user,
                                           NotesModel* notes, PositionModel* position,
                                           ElectronicDrumKitModel* electronicDrumKit);
    // No device is connected any more.
    virtual void cleared(VolumeModel* volume);

    // The first device's own note assignment (learned notes), then a new match.
    QFuture<void> insertAssignments(const AssignmentDatabaseService::LearnedNotes& assignments,
                                    ElectronicDrumKitModel* electronicDrumKit);
    // Deletes the first device's own assignment; the library ends with none.
    QFuture<void> removeAssignments(ElectronicDrumKitModel* electronicDrumKit);
    // Applies the preset the user chose to the first device; its user set-up
    // is then empty (notifies when it was not).
    QFuture<void> assignMatch(const DeviceName& deviceName);
    // The first kit's own learned rows as its matching last found them, in
    // stored order: empty at start, for rows copied from a preset and after
    // a removal.
    const std::vector<Assignment>& userSetup() const;
    // The stored preset catalogue's names (one per preset); none without a store.
    QFuture<std::vector<DeviceName>> presetNames() const;
    // Sends the first kit's stored rows to the library again, chosen as the
    // matching chooses them (its own rows, else the preset rows under its
    // display name; an empty list without either). Reports no match: for a
    // page that had the library play the kit's own notes for a while.
    QFuture<void> resendAssignments();

    // The delays after a changed device count.
    static constexpr int kRawLinkDelayMs = 300;
    static constexpr int kAssignmentDelayMs = 1000;
    static const QString kDidConnectToDevicesKey;
    static const QString kShownDrumKitPrefix;

private:
    QFuture<void> finishReport(QList<Sensor> devices, std::shared_ptr<SensorReportModels> models,
                               bool countChanged);
    QFuture<void> selectFirstKits(QList<Sensor> kits, std::shared_ptr<SensorReportModels> models);
    void sendSelectedKit();

    AudioModel* m_audio = nullptr;
    std::shared_ptr<SensorContext> m_context;
    QList<Sensor> m_devices;
    std::unique_ptr<ElectronicKitMatcher> m_kits;
};

} // namespace kadenzo
