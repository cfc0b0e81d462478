/*
 * Copies the shipped rows of seven tables into the database and can empty those tables again.
 * seedDatabase hands each table's name, column list and rows to insertRows, which builds one
 * parameterised INSERT and runs it on the caller's connection. Values are matched to columns by
 * position alone, so each column list must stay in step with the value order of its seed rows.
 */
#include "services/database/database_seeder.h"

#include "services/database/seed_data.h"
#include "services/database/sql_connection.h"

namespace kadenzo
{

namespace
{

void insertRows(SqlConnection& connection, const char* table, const char* columns,
                const std::vector<seed::SeedRow>& rows)
{
    // Table and column names cannot be bound as parameters, so they are joined into the text while
    // the values are bound. Two rows of three values give (?,?,?),(?,?,?) and six params, row by
    // row.
    std::string sql = std::string("INSERT INTO ") + table + " (" + columns + ") VALUES ";
    std::vector<SqlValue> params;
    for (std::size_t r = 0; r < rows.size(); ++r)
    {
        sql += r == 0 ? "(" : ",(";
        for (std::size_t c = 0; c < rows[r].size(); ++c)
        {
            sql += c == 0 ? "?" : ",?";
            params.emplace_back(rows[r][c]);
        }
        sql += ")";
    }
    connection.execute(sql, params);
}

} // namespace

void DatabaseSeeder::seedDatabase(SqlConnection& connection)
{
    // Each table follows those whose ids its rows carry: pads after kits, pad_sounds after pads
    // and sounds, samples after parts.
    insertRows(connection, "libraries", "id, name, version", seed::libraries());
    insertRows(connection, "drum_kits",
               "id, name, volantix_version, preset_id, backend_id, use_hi_hat_gesture, use_snare_gesture, "
               "use_ride_gesture, left_handed, created, updated, accessed, library_id",
               seed::drumKits());
    insertRows(connection, "sounds", "id, name, midi_note", seed::sounds());
    insertRows(connection, "pads",
               "id, type, pitch, cc_pitch, yaw, screen_x, screen_y, z_index, library_id, drum_kit_id",
               seed::pads());
    insertRows(connection, "pad_sounds", "id, pad_id, sound_id", seed::padSounds());
    insertRows(connection, "parts", "id, image_file, color, library_id, sound_id", seed::parts());
    insertRows(connection, "samples", "id, velocity_min, velocity_max, sound_file, part_id", seed::samples());
}

void DatabaseSeeder::deleteSeededData(SqlConnection& connection)
{
    for (const char* table : {"drum_kits", "samples", "pads", "parts", "sounds", "pad_sounds", "libraries"})
        connection.execute(std::string("DELETE FROM ") + table);
}

} // namespace kadenzo
