#pragma once

#include "models/classes/device_name.h"
#include "models/classes/sensor.h"
#include "services/database/assignment_database_service.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>

#include <functional>
#include <memory>
#include <vector>

namespace kadenzo
{

class SensorContext;
struct SensorReportModels;

// Matches the connected electronic drum kits against their stored note
// assignments and the presets, sends the rows found to the library and
// reports the match, and keeps each kit's user set-up; the first kit's own
// assignment is stored, removed or replaced by a preset through it. Reads
// the devices through `devices`; tells `changed` when a user set-up
// changes. UI thread.
class ElectronicKitMatcher : public QObject
{
    Q_OBJECT
public:
    ElectronicKitMatcher(std::shared_ptr<SensorContext> context, std::function<QList<Sensor>()> devices,
                         std::function<void()> changed);
    ~ElectronicKitMatcher() override;

    // Matches each kit device against its own rows, the rows stored under its
    // display name, else the longest matching preset, one after the other.
    QFuture<void> assignKits(const QList<Sensor>& kits, std::shared_ptr<SensorReportModels> models);

    // The first device's own note assignment (learned notes), then a new match.
    QFuture<void> insertAssignments(const AssignmentDatabaseService::LearnedNotes& assignments,
                                    std::shared_ptr<SensorReportModels> models);
    // Deletes the first device's own assignment; the library ends with none.
    QFuture<void> removeAssignments(std::shared_ptr<SensorReportModels> models);
    // Applies the preset the user chose to the first device.
    QFuture<void> assignMatch(const DeviceName& deviceName);
    // Sends the first kit's stored rows to the library again.
    QFuture<void> resendAssignments();
    QFuture<std::vector<DeviceName>> presetNames() const;

    // The user set-up of the kit shown as `displayName`; empty when none.
    const std::vector<Assignment>& userSetup(const QString& displayName) const;
    void clearUserSetups() { m_userSetups.clear(); }

private:
    // One kit being matched, passed along the steps.
    struct KitMatch;
    // The rows stored under a kit's display name: the user's own, which
    // win, else the preset's copy; `userSetup` when the user's own are not a
    // copied preset.
    struct StoredRows
    {
        std::vector<Assignment> rows;
        bool userSetup = false;
    };
    QFuture<void> assignOne(const Sensor& kit, std::shared_ptr<SensorReportModels> models);
    QFuture<StoredRows> fetchStoredRows(const QString& displayName);
    void fetchKitRows(std::shared_ptr<KitMatch> match);
    void selectKitThenApply(std::shared_ptr<KitMatch> match, std::vector<Assignment> rows, bool userSetup);
    void applyKitRows(std::shared_ptr<KitMatch> match, const std::vector<Assignment>& rows, bool userSetup);
    void matchPreset(std::shared_ptr<KitMatch> match);
    void showDeviceDetected(const QString& id);
    void sendAssignment(const std::vector<Assignment>& rows);
    // Keeps `rows` as the user set-up of the kit shown as `displayName`;
    // tells `changed` on a change.
    void setUserSetup(const QString& displayName, std::vector<Assignment> rows);

    std::shared_ptr<SensorContext> m_context;
    std::function<QList<Sensor>()> m_devices;
    std::function<void()> m_changed;
    // The user set-up of each kit by display name (kits are matched before
    // they join the list).
    QHash<QString, std::vector<Assignment>> m_userSetups;
};

} // namespace kadenzo
