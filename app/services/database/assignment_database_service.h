#pragma once

#include "models/classes/device_name.h"
#include "models/database/assignment.h"
#include "models/enums/assignment_type.h"
#include "models/responses/electronic_drum_kit_response.h"

#include <QFuture>
#include <QString>

#include <utility>
#include <vector>

namespace kadenzo
{

class DatabaseHandler;

// Reads and writes electronic-kit note assignments: the presets of known kit
// models (is_preset 1) and each connected device's own mapping (is_preset 0).
// Every operation that replaces rows is one transaction: it happens whole or
// not at all.
class AssignmentDatabaseService
{
public:
    // Learned notes per kit part, in the order the parts were learned.
    using LearnedNotes = std::vector<std::pair<AssignmentType, std::vector<int>>>;

    explicit AssignmentDatabaseService(DatabaseHandler& handler);

    // One entry per distinct preset model and manufacturer.
    QFuture<std::vector<DeviceName>> fetchPresetNames();
    // A device's rows (isPreset false) or a preset's rows (true), in storage order.
    QFuture<std::vector<Assignment>> fetchAssignments(const QString& deviceName, bool isPreset);
    // Replaces the device's mapping with copies of the preset's rows.
    QFuture<std::vector<Assignment>> savePreset(const QString& presetName, const QString& deviceName);
    // Replaces the device's mapping with the learned notes.
    QFuture<std::vector<Assignment>> insertAssignments(const LearnedNotes& notes, const QString& deviceName);
    // Replaces every preset with the backend's list; device mappings stay.
    QFuture<std::vector<Assignment>>
    insertElectronicDrumKits(const std::vector<ElectronicDrumKitResponse>& kits);
    // Deletes the device's mapping.
    QFuture<void> removeAssignments(const QString& deviceName);

private:
    DatabaseHandler& m_handler;
};

} // namespace kadenzo
