/*
 * Builds the JSON list of samples that go with the selected kit. getSelectedLibrarySounds reads
 * the fallback kit id first, then submits a job in which kitLibrary finds the kit's library and
 * sampleList turns that library into rows. The file paths are converted to resource names on the
 * way out.
 */
#include "services/database/library_database_service.h"

#include "services/database/database_handler.h"
#include "services/database/sample_resource_name.h"
#include "services/database/sql_json.h"
#include "services/storage/preferences.h"

namespace kadenzo
{

namespace
{

// These two ids must match the rows of seed::libraries().
constexpr std::int64_t kStandardLibrary = 1;
constexpr std::int64_t kJazzLibrary = 2;

// A users row whose kit is NULL or gone joins to nothing, so the fallback kit is tried next. If
// that is missing too, the Standard library is used, so the caller gets a library in each case.
std::int64_t kitLibrary(SqlConnection& db, std::int64_t fallbackKitId)
{
    auto rows =
        db.query("SELECT library_id FROM drum_kits JOIN users ON users.selected_drum_kit_id = drum_kits.id");
    if (rows.empty())
        rows = db.query("SELECT library_id FROM drum_kits WHERE id = ?", {fallbackKitId});
    if (rows.empty())
        return kStandardLibrary;
    const auto* id = std::get_if<std::int64_t>(&rows.front().front().second);
    return id ? *id : kStandardLibrary;
}

} // namespace

LibraryDatabaseService::LibraryDatabaseService(DatabaseHandler& handler, Preferences& preferences)
    : m_handler(handler), m_preferences(preferences)
{
}

nlohmann::ordered_json LibraryDatabaseService::sampleList(SqlConnection& db, std::int64_t kitLibraryId)
{
    // A Rock kit, library 5, takes its samples from library 1. Its kick part 401 meets Standard's
    // part 1 through sound 1, and part 1's samples are listed, while library_id still says 5.
    const std::int64_t sampleLibrary = kitLibraryId == kJazzLibrary ? kJazzLibrary : kStandardLibrary;
    // Every part of the kit's library, plus the sample library's open and
    // semi-open hi-hats, played by the sample library's part of the same sound.
    const auto rows =
        db.query("SELECT DISTINCT samples.id AS id, samples.velocity_min AS velocity_min, "
                 "samples.velocity_max AS velocity_max, samples.sound_file AS sound_file, parts.library_id "
                 "AS library_id, "
                 "sounds.midi_note AS midi_note FROM parts "
                 "LEFT JOIN sounds ON sounds.id = parts.sound_id "
                 "LEFT JOIN parts AS parts2 ON parts2.library_id = ?2 AND parts2.sound_id = sounds.id "
                 "LEFT JOIN samples ON samples.part_id = parts2.id "
                 "WHERE (parts.library_id = ?1 OR (parts.library_id = ?2 AND sounds.midi_note IN (146, 46))) "
                 "AND samples.id IS NOT NULL",
                 {kitLibraryId, sampleLibrary});

    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const SqlRow& row : rows)
    {
        nlohmann::ordered_json entry = sqlRowToJson(row);
        // The conversion turns "." into "_", which is why a picture is recognised by "_png" below.
        const std::string name = sampleResourceName(entry.at("sound_file").get<std::string>());
        // The metronome is the engine's own; pictures are no samples.
        if (name.find("metronome") != std::string::npos || name.find("_png") != std::string::npos)
            continue;
        entry["sound_file"] = name;
        list.push_back(std::move(entry));
    }
    return list;
}

QFuture<QString> LibraryDatabaseService::getSelectedLibrarySounds()
{
    // Read here and captured by value, so the job does not use the preferences.
    const std::int64_t fallbackKitId = m_preferences.getInt(QStringLiteral("selectedDrumKit")).value_or(1);
    return m_handler.database().submit<QString>(
        [fallbackKitId](SqlConnection& db)
        { return QString::fromStdString(sampleList(db, kitLibrary(db, fallbackKitId)).dump()); });
}

} // namespace kadenzo
