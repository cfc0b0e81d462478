/*
 * Reads the kits and the selected kit's pads from SQL, and writes the kits' switches, handing back
 * futures. Each public method submits a job to the handler's database, and the job works on the
 * connection it is given. Queries about the selected kit share kSelectedKitId, whose one parameter
 * is the number selectedKitFallback reads beforehand. The jobs capture plain values and not the
 * service, so they never touch the preferences. Rows become typed items through the kit...At
 * helpers, or JSON through sqlRowToJson.
 */
#include "services/database/drum_kit_database_service.h"

#include "services/database/database_handler.h"
#include "services/database/sql_error.h"
#include "services/database/sql_json.h"
#include "services/storage/preferences.h"

#include <stdexcept>

namespace kadenzo
{

namespace
{

// LibraryDatabaseService reads the same key; if the two differed, the layout and the sample list
// could belong to different kits.
const QString kSelectedDrumKit = QStringLiteral("selectedDrumKit");

// The selected kit's id inside a query; the one parameter is the fallback.
constexpr const char* kSelectedKitId = "COALESCE((SELECT selected_drum_kit_id FROM users LIMIT 1), ?)";

// A row is a list of name and value pairs, in SELECT order. at() throws on an index past the end.
const SqlValue& column(const SqlRow& row, std::size_t index)
{
    return row.at(index).second;
}

// Accepts only a stored integer: NULL, a real or a numeric text throws with the column's name, so
// a bad row stops the read instead of turning into 0.
std::int64_t kitIntegerAt(const SqlRow& row, std::size_t index)
{
    if (const auto* value = std::get_if<std::int64_t>(&column(row, index)))
        return *value;
    throw std::invalid_argument("not an integer: " + row.at(index).first);
}

// Whole numbers may arrive as integers, so both kinds are taken: an integer 12 becomes 12.0. NULL
// and text still throw.
double kitRealAt(const SqlRow& row, std::size_t index)
{
    if (const auto* value = std::get_if<double>(&column(row, index)))
        return *value;
    if (const auto* value = std::get_if<std::int64_t>(&column(row, index)))
        return static_cast<double>(*value);
    throw std::invalid_argument("not a number: " + row.at(index).first);
}

QString kitTextAt(const SqlRow& row, std::size_t index)
{
    if (const auto* value = std::get_if<std::string>(&column(row, index)))
        return QString::fromStdString(*value);
    throw std::invalid_argument("not a text: " + row.at(index).first);
}

// A column name cannot be a bound parameter, so updateDrumKitSetting puts it into the SQL text; it
// comes from these fixed strings.
const char* settingColumn(DrumKitSettingType type)
{
    switch (type)
    {
    case DrumKitSettingType::handedness:
        return "left_handed";
    case DrumKitSettingType::hiHatGesture:
        return "use_hi_hat_gesture";
    case DrumKitSettingType::snareGesture:
        return "use_snare_gesture";
    case DrumKitSettingType::rideGesture:
        return "use_ride_gesture";
    }
    return "left_handed";
}

// The note the native engine plays for a pad's second gesture, if the kit's
// switch for it is on.
std::optional<int> noteLeft(const nlohmann::ordered_json& entry)
{
    // The numbers are the midi_note values of the seeded sounds: 42 HiHat leads to 46 HiHat Open,
    // 51 Ride to 53 Ride Bell, 38 Snare to 37 Rimshot. A snare entry with use_snare_gesture 1
    // therefore yields 37, and with 0 nothing.
    const auto note = entry.at("note_normal").get<std::int64_t>();
    if (note == 42 && entry.at("use_hi_hat_gesture") == 1)
        return 46;
    if (note == 51 && entry.at("use_ride_gesture") == 1)
        return 53;
    if (note == 38 && entry.at("use_snare_gesture") == 1)
        return 37;
    return std::nullopt;
}

} // namespace

DrumKitDatabaseService::DrumKitDatabaseService(DatabaseHandler& handler, Preferences& preferences)
    : m_handler(handler), m_preferences(preferences)
{
}

// Called before a job is submitted, so the preference is read on the calling thread and the job
// gets a plain number. Kit 1 is the seeded Standard kit.
std::int64_t DrumKitDatabaseService::selectedKitFallback() const
{
    return m_preferences.getInt(kSelectedDrumKit).value_or(1);
}

QFuture<std::vector<DrumKit>> DrumKitDatabaseService::getDrumKits()
{
    return m_handler.database().submit<std::vector<DrumKit>>(
        [](SqlConnection& db)
        {
            std::vector<DrumKit> kits;
            for (const SqlRow& row :
                 db.query("SELECT id, volantix_version, name, preset_id, backend_id, use_hi_hat_gesture, "
                          "use_snare_gesture, use_ride_gesture, left_handed, created, updated, accessed, "
                          "library_id "
                          "FROM drum_kits ORDER BY preset_id"))
                kits.push_back(DrumKit::fromJson(sqlRowToJson(row)));
            return kits;
        });
}

QFuture<std::vector<DrumKitItem>> DrumKitDatabaseService::getDrumKitItems()
{
    const std::int64_t fallback = selectedKitFallback();
    return m_handler.database().submit<std::vector<DrumKitItem>>(
        [fallback](SqlConnection& db)
        {
            // Joining pad_sounds gives a pad one row per sound, so items can share an id. A sound
            // can have a part in several libraries, and the library condition picks the pad's own:
            // without it a Kick pad would come back five times, once for each library's kick part.
            // The joins are inner, so a pad sound with no part in that library is left out.
            const std::string sql = std::string("SELECT pads.id, pads.screen_x, pads.screen_y, pads.type, "
                                                "pads.drum_kit_id, pads.z_index, "
                                                "sounds.name, sounds.midi_note, parts.image_file FROM pads "
                                                "JOIN pad_sounds ON pad_sounds.pad_id = pads.id "
                                                "JOIN sounds ON sounds.id = pad_sounds.sound_id "
                                                "JOIN parts ON parts.sound_id = sounds.id "
                                                "WHERE pads.drum_kit_id = ") +
                                    kSelectedKitId +
                                    " AND parts.library_id = pads.library_id ORDER BY pads.id, sounds.id";
            std::vector<DrumKitItem> items;
            for (const SqlRow& row : db.query(sql, {fallback}))
            {
                // The indexes follow the SELECT list above, so a change there must be made here
                // too. Index 4, the kit id, is selected but not copied.
                DrumKitItem item;
                item.id = kitIntegerAt(row, 0);
                item.screenX = kitRealAt(row, 1);
                item.screenY = kitRealAt(row, 2);
                item.type = kitTextAt(row, 3);
                item.zIndex = kitIntegerAt(row, 5);
                item.name = kitTextAt(row, 6);
                item.midiNote = kitIntegerAt(row, 7);
                item.imageFile = kitTextAt(row, 8);
                items.push_back(item);
            }
            return items;
        });
}

QFuture<QString> DrumKitDatabaseService::getSelectedDrumKit()
{
    const std::int64_t fallback = selectedKitFallback();
    return m_handler.database().submit<QString>(
        [fallback](SqlConnection& db)
        {
            // The rimshot, ride bell, open and semi-open hi-hat sounds of the
            // multi-sound pads and the placeholders stay out: the engine reaches
            // the first four through "note_left" and the pedal's position.
            const std::string sql =
                std::string(
                    "SELECT pads.id AS id, pads.pitch AS pitch, pads.yaw AS yaw, pads.type AS type, "
                    "pads.cc_pitch AS cc_pitch, sounds.name AS name, sounds.midi_note AS note_normal, "
                    "parts.color AS color, drum_kits.left_handed AS left_handed, "
                    "drum_kits.use_hi_hat_gesture AS use_hi_hat_gesture, "
                    "drum_kits.use_snare_gesture AS use_snare_gesture, "
                    "drum_kits.use_ride_gesture AS use_ride_gesture FROM pads "
                    "JOIN pad_sounds ON pad_sounds.pad_id = pads.id "
                    "JOIN sounds ON sounds.id = pad_sounds.sound_id "
                    "JOIN parts ON parts.sound_id = sounds.id "
                    "JOIN drum_kits ON drum_kits.id = pads.drum_kit_id "
                    "WHERE pads.drum_kit_id = ") +
                kSelectedKitId +
                " AND parts.library_id = pads.library_id AND sounds.midi_note NOT IN (0, 37, 53, 46, 146) "
                "ORDER BY pads.id";
            // With no matching pads the result is an empty array, "[]", and not a failure.
            nlohmann::ordered_json layout = nlohmann::ordered_json::array();
            for (const SqlRow& row : db.query(sql, {fallback}))
            {
                nlohmann::ordered_json entry = sqlRowToJson(row);
                // The key is added only when the gesture has a note, so its absence means that the
                // pad has no second note.
                if (const auto note = noteLeft(entry))
                    entry["note_left"] = *note;
                // A left-handed kit is mirrored by flipping the sign of the yaw: 30 becomes -30.
                // Only the output changes; the stored pad keeps its value.
                if (entry.at("left_handed") == 1)
                    entry["yaw"] = -entry.at("yaw").get<double>();
                layout.push_back(std::move(entry));
            }
            return QString::fromStdString(layout.dump());
        });
}

QFuture<std::int64_t> DrumKitDatabaseService::getSelectedDrumKitBackendId()
{
    const std::int64_t fallback = selectedKitFallback();
    return m_handler.database().submit<std::int64_t>(
        [fallback](SqlConnection& db)
        {
            const auto rows = db.query(
                std::string("SELECT backend_id FROM drum_kits WHERE id = ") + kSelectedKitId, {fallback});
            // The users row or the preference may hold an id that is no longer in drum_kits. The
            // fallback replaces only a missing or NULL choice, so such an id ends here.
            if (rows.empty())
                throw SqlError(0, "the selected drum kit does not exist");
            return kitIntegerAt(rows.front(), 0);
        });
}

QFuture<void> DrumKitDatabaseService::updateDrumKitSetting(const std::map<DrumKitSettingType, bool>& settings,
                                                           const std::vector<std::int64_t>& kitIds)
{
    // Parameters are bound by position, so the switch values must be added before the kit ids, as
    // in the statement. Turning handedness on for kits 1 and 3 gives "SET left_handed = ? WHERE id
    // IN (?, ?)" with 1, 1, 3.
    std::string assignments;
    std::vector<SqlValue> params;
    for (const auto& [type, on] : settings)
    {
        assignments += (assignments.empty() ? "" : ", ") + std::string(settingColumn(type)) + " = ?";
        params.emplace_back(std::int64_t{on ? 1 : 0});
    }
    std::string placeholders;
    for (const std::int64_t id : kitIds)
    {
        placeholders += placeholders.empty() ? "?" : ", ?";
        params.emplace_back(id);
    }
    return m_handler.database().submit<void>(
        [assignments, placeholders, params](SqlConnection& db)
        {
            // With no switches the SET clause would be empty and the SQL invalid; with no kits
            // there is nothing to write. Both cases finish without running a statement.
            if (assignments.empty() || placeholders.empty())
                return;
            db.execute("UPDATE drum_kits SET " + assignments + " WHERE id IN (" + placeholders + ")", params);
        });
}

} // namespace kadenzo
