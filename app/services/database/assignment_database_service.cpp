/*
 * Stores which MIDI notes trigger which kit part, in one table where is_preset separates the
 * presets from the devices' own rows. Each public method submits a job to the handler's database
 * and returns its future; the jobs capture copies of their arguments, because they may run after
 * the call has returned. Jobs that replace rows delete the old ones and insert the new ones in one
 * transaction, then answer with the rows they built instead of reading them back.
 */
#include "services/database/assignment_database_service.h"

#include "services/database/database_handler.h"
#include "services/database/sql_json.h"

namespace kadenzo
{

namespace
{

// Shared by reading and writing: the values bound in insert() must follow this order, and a column
// added here needs another placeholder there.
constexpr const char* kColumns =
    "id, device_name, manufacturer_name, original_preset_name, assignment_part_id, midi_note, is_preset";

SqlValue text(const QString& value)
{
    return value.toStdString();
}

// A missing text is bound as a default SqlValue, as insert() does for a missing id, and not as an
// empty string.
SqlValue optionalText(const std::optional<QString>& value)
{
    return value ? text(*value) : SqlValue{};
}

// Rows come in id order, so savePreset copies a preset in the order it was stored. An unknown name
// gives an empty list.
std::vector<Assignment> readAssignments(SqlConnection& db, const std::string& deviceName, bool isPreset)
{
    std::vector<Assignment> result;
    for (const SqlRow& row :
         db.query(std::string("SELECT ") + kColumns +
                      " FROM assignments WHERE device_name = ? AND is_preset = ? ORDER BY id",
                  {deviceName, std::int64_t{isPreset ? 1 : 0}}))
        result.push_back(Assignment::fromJson(sqlRowToJson(row)));
    return result;
}

// The is_preset condition spares a preset that has the same name as the device.
void deleteDeviceRows(SqlConnection& db, const std::string& deviceName)
{
    db.execute("DELETE FROM assignments WHERE device_name = ? AND is_preset = 0", {deviceName});
}

// Inserts the row and returns its new id.
std::int64_t insert(SqlConnection& db, const Assignment& row)
{
    db.execute(
        std::string("INSERT OR REPLACE INTO assignments (") + kColumns + ") VALUES (?, ?, ?, ?, ?, ?, ?)",
        {row.id ? SqlValue{*row.id} : SqlValue{}, text(row.deviceName), optionalText(row.manufacturerName),
         optionalText(row.originalPresetName), row.assignmentPartId, row.midiNote, row.isPreset});
    // Must be read right after the insert, since the next insert on this connection changes it.
    return db.lastInsertRowId();
}

} // namespace

AssignmentDatabaseService::AssignmentDatabaseService(DatabaseHandler& handler) : m_handler(handler) {}

QFuture<std::vector<DeviceName>> AssignmentDatabaseService::fetchPresetNames()
{
    return m_handler.database().submit<std::vector<DeviceName>>(
        [](SqlConnection& db)
        {
            std::vector<DeviceName> names;
            // A preset with ten note rows gives one entry, but the same device name under two
            // manufacturers gives two.
            for (const SqlRow& row :
                 db.query("SELECT DISTINCT device_name, manufacturer_name, is_preset FROM assignments "
                          "WHERE is_preset = 1"))
            {
                // Columns are read by position, so these indexes must match the SELECT. A value
                // that is not text leaves the field at its default.
                DeviceName name;
                if (const auto* device = std::get_if<std::string>(&row[0].second))
                    name.deviceName = QString::fromStdString(*device);
                if (const auto* manufacturer = std::get_if<std::string>(&row[1].second))
                    name.manufacturerName = QString::fromStdString(*manufacturer);
                const auto* isPreset = std::get_if<std::int64_t>(&row[2].second);
                // The query selects only is_preset 1, so this is false for each entry here.
                name.userDefined = isPreset && *isPreset == 0;
                names.push_back(name);
            }
            return names;
        });
}

QFuture<std::vector<Assignment>> AssignmentDatabaseService::fetchAssignments(const QString& deviceName,
                                                                             bool isPreset)
{
    const std::string device = deviceName.toStdString();
    return m_handler.database().submit<std::vector<Assignment>>(
        [device, isPreset](SqlConnection& db) { return readAssignments(db, device, isPreset); });
}

QFuture<std::vector<Assignment>> AssignmentDatabaseService::savePreset(const QString& presetName,
                                                                       const QString& deviceName)
{
    // Both forms are captured: the std::string ones are bound in the queries, the QString ones
    // fill the new rows.
    const std::string preset = presetName.toStdString();
    const std::string device = deviceName.toStdString();
    return m_handler.database().submit<std::vector<Assignment>>(
        [preset, device, presetName, deviceName](SqlConnection& db)
        {
            return db.transaction(
                [&]
                {
                    // A preset without rows still clears the device's mapping, and the result is
                    // then empty.
                    const std::vector<Assignment> presetRows = readAssignments(db, preset, true);
                    deleteDeviceRows(db, device);
                    std::vector<Assignment> result;
                    for (Assignment copy : presetRows)
                    {
                        // With the preset row's own id, INSERT OR REPLACE could put the copy in
                        // that row's place instead of adding one.
                        copy.id.reset();
                        copy.deviceName = deviceName;
                        copy.originalPresetName = presetName;
                        copy.isPreset = 0;
                        copy.id = insert(db, copy);
                        result.push_back(copy);
                    }
                    return result;
                });
        });
}

QFuture<std::vector<Assignment>> AssignmentDatabaseService::insertAssignments(const LearnedNotes& notes,
                                                                              const QString& deviceName)
{
    const std::string device = deviceName.toStdString();
    return m_handler.database().submit<std::vector<Assignment>>(
        [notes, device, deviceName](SqlConnection& db)
        {
            return db.transaction(
                [&]
                {
                    // Runs even when no notes were learned, which leaves the device without a
                    // mapping. If a later insert throws, the transaction brings the old rows back.
                    deleteDeviceRows(db, device);
                    std::vector<Assignment> result;
                    for (const auto& [type, midiNotes] : notes)
                    {
                        // One row per note: a part learned with notes 38 and 40 gives two rows
                        // with the same part id, and a part without notes gives none.
                        for (const int note : midiNotes)
                        {
                            Assignment row;
                            row.deviceName = deviceName;
                            row.assignmentPartId = assignmentPartId(type);
                            row.midiNote = note;
                            insert(db, row);
                            result.push_back(row);
                        }
                    }
                    return result;
                });
        });
}

QFuture<std::vector<Assignment>>
AssignmentDatabaseService::insertElectronicDrumKits(const std::vector<ElectronicDrumKitResponse>& kits)
{
    return m_handler.database().submit<std::vector<Assignment>>(
        [kits](SqlConnection& db)
        {
            return db.transaction(
                [&]
                {
                    // Clears the presets missing from the new list too; an empty list removes them
                    // all.
                    db.execute("DELETE FROM assignments WHERE is_preset = 1");
                    std::vector<Assignment> result;
                    for (const ElectronicDrumKitResponse& kit : kits)
                    {
                        Assignment row;
                        row.deviceName = kit.deviceName;
                        row.manufacturerName = kit.manufacturerName;
                        row.assignmentPartId = kit.assignmentPartId;
                        row.midiNote = kit.midiNote;
                        row.isPreset = 1;
                        // The returned rows carry the ids they were stored under.
                        row.id = insert(db, row);
                        result.push_back(row);
                    }
                    return result;
                });
        });
}

// A preset of the same name stays, and a device without rows is no error: the delete then matches
// nothing.
QFuture<void> AssignmentDatabaseService::removeAssignments(const QString& deviceName)
{
    const std::string device = deviceName.toStdString();
    return m_handler.database().submit<void>([device](SqlConnection& db) { deleteDeviceRows(db, device); });
}

} // namespace kadenzo
