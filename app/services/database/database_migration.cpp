/*
 * Builds the database schema in numbered steps and carries older files forward. onUpgrade runs, in
 * ascending order, each step numbered above the file's stored version, so a new file at 0 gets
 * them all. A step builds on the schema left by those before it, and an edit to an old step
 * reaches only files that have not passed it. The caller provides the transaction and saves the
 * version number; changes outside the database go back through MigrationEffects.
 */
#include "services/database/database_migration.h"

#include "services/database/database_seeder.h"
#include "services/database/sql_connection.h"

#include <functional>
#include <utility>

namespace kadenzo
{

namespace
{

// pads refers to drum_kits before that table exists, which SQLite allows at creation time.
// Deleting a kit cascades to its pads and their sounds, but users.selected_drum_kit_id has no
// cascade, so with foreign keys enforced the choice must be cleared before that kit can be
// deleted.
void createKitAndUserTables(SqlConnection& db)
{
    db.executeScript(R"sql(
CREATE TABLE libraries (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    version TEXT NOT NULL);
CREATE TABLE sounds (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    midi_note INTEGER NOT NULL);
CREATE TABLE parts (
    id INTEGER PRIMARY KEY,
    image_file TEXT NOT NULL,
    color TEXT NOT NULL,
    library_id INTEGER NOT NULL REFERENCES libraries(id) ON DELETE CASCADE,
    sound_id INTEGER NOT NULL REFERENCES sounds(id) ON DELETE CASCADE);
CREATE TABLE samples (
    id INTEGER PRIMARY KEY,
    velocity_min INTEGER NOT NULL,
    velocity_max INTEGER NOT NULL,
    sound_file TEXT NOT NULL,
    part_id INTEGER NOT NULL REFERENCES parts(id) ON DELETE CASCADE);
CREATE TABLE pads (
    id INTEGER PRIMARY KEY,
    type TEXT NOT NULL,
    pitch REAL NOT NULL,
    cc_pitch REAL NOT NULL,
    yaw REAL NOT NULL,
    screen_x REAL NOT NULL,
    screen_y REAL NOT NULL,
    z_index INTEGER NOT NULL,
    library_id INTEGER REFERENCES libraries(id) ON DELETE CASCADE,
    drum_kit_id INTEGER NOT NULL REFERENCES drum_kits(id) ON DELETE CASCADE);
CREATE TABLE pad_sounds (
    id INTEGER PRIMARY KEY,
    pad_id INTEGER NOT NULL REFERENCES pads(id) ON DELETE CASCADE,
    sound_id INTEGER NOT NULL REFERENCES sounds(id) ON DELETE CASCADE);
CREATE TABLE drum_kits (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    volantix_version INTEGER NOT NULL,
    preset_id INTEGER NOT NULL,
    backend_id INTEGER NOT NULL,
    use_hi_hat_gesture INTEGER NOT NULL,
    use_snare_gesture INTEGER NOT NULL,
    use_ride_gesture INTEGER NOT NULL,
    left_handed INTEGER NOT NULL,
    created TEXT NOT NULL,
    updated TEXT NOT NULL,
    accessed TEXT NOT NULL,
    library_id INTEGER NOT NULL REFERENCES libraries(id) ON DELETE CASCADE);
CREATE TABLE users (
    id INTEGER PRIMARY KEY,
    name TEXT,
    username TEXT,
    email TEXT,
    verified INTEGER,
    time_created TEXT,
    profile_picture_url TEXT,
    profile_thumbnail_url TEXT,
    selected_drum_kit_id INTEGER REFERENCES drum_kits(id));
CREATE TABLE failed_requests (
    id INTEGER PRIMARY KEY,
    url TEXT NOT NULL,
    method TEXT NOT NULL,
    body TEXT,
    type INTEGER NOT NULL);
)sql");
}

// Only the tables created above exist when the seeder runs here, so seedDatabase must not need a
// table or column from a later step.
void step1(SqlConnection& db, MigrationEffects&)
{
    createKitAndUserTables(db);
    DatabaseSeeder::seedDatabase(db);
}

// course_id declares no cascade, so with foreign keys enforced a course can be deleted only after
// its chapters, the order deleteTables uses.
void step2(SqlConnection& db, MigrationEffects&)
{
    db.executeScript(R"sql(
CREATE TABLE courses (
    id INTEGER PRIMARY KEY,
    title TEXT NOT NULL,
    description TEXT NOT NULL,
    summary TEXT NOT NULL,
    level INTEGER NOT NULL,
    chapter_count INTEGER NOT NULL);
CREATE TABLE chapters (
    id INTEGER PRIMARY KEY,
    level INTEGER NOT NULL,
    title TEXT NOT NULL,
    description TEXT NOT NULL,
    bpm INTEGER NOT NULL,
    time_signatures String NOT NULL,
    song_title TEXT NOT NULL,
    artist TEXT NOT NULL,
    course_id INTEGER REFERENCES courses(id),
    has_vocals INTEGER,
    has_instrumentals INTEGER,
    has_album_art INTEGER);
)sql");
}

// SQLite adds a NOT NULL column to an existing table only with a default that is not NULL; the 0
// also fills the rows already there.
void step3(SqlConnection& db, MigrationEffects&)
{
    db.executeScript(R"sql(
ALTER TABLE courses ADD earned_tension_rods INTEGER NOT NULL DEFAULT 0;
ALTER TABLE courses ADD earned_drum_heads INTEGER NOT NULL DEFAULT 0;
ALTER TABLE courses ADD earned_drum_keys INTEGER NOT NULL DEFAULT 0;
ALTER TABLE chapters ADD earned_basic_tension_rods INTEGER NOT NULL DEFAULT 0;
ALTER TABLE chapters ADD earned_moderate_tension_rods INTEGER NOT NULL DEFAULT 0;
ALTER TABLE chapters ADD earned_drum_head INTEGER NOT NULL DEFAULT 0;
ALTER TABLE chapters ADD recently_unlocked_moderate INTEGER NOT NULL DEFAULT 0;
ALTER TABLE chapters ADD recently_unlocked_challenging INTEGER NOT NULL DEFAULT 0;
)sql");
}

// chapter_id has no cascade here, unlike in chapter_parts, so replacing a chapter does not remove
// these rows.
void step4(SqlConnection& db, MigrationEffects&)
{
    db.executeScript(R"sql(
CREATE TABLE difficulties (
    id INTEGER PRIMARY KEY,
    unlocked INTEGER NOT NULL,
    difficulty TEXT NOT NULL,
    chapter_id INTEGER REFERENCES chapters(id));
)sql");
}

// assignment_part_id declares no foreign key, so replacing the seeded parts neither removes these
// rows nor is blocked by them.
void step5(SqlConnection& db, MigrationEffects&)
{
    db.executeScript(R"sql(
CREATE TABLE assignments (
    id INTEGER PRIMARY KEY,
    device_name TEXT NOT NULL,
    assignment_part_id INTEGER NOT NULL,
    midi_note INTEGER NOT NULL);
)sql");
}

void step7(SqlConnection& db, MigrationEffects&)
{
    db.executeScript(R"sql(
ALTER TABLE assignments ADD is_preset INTEGER NOT NULL DEFAULT 0;
ALTER TABLE assignments ADD original_preset_name TEXT;
ALTER TABLE assignments ADD manufacturer_name TEXT;
)sql");
}

void step10(SqlConnection& db, MigrationEffects&)
{
    db.executeScript(R"sql(
ALTER TABLE users ADD tried_first_song INTEGER NOT NULL DEFAULT 0;
ALTER TABLE courses ADD news TEXT;
)sql");
}

void step11(SqlConnection& db, MigrationEffects&)
{
    db.executeScript(R"sql(
CREATE TABLE tooltips (
    id INTEGER PRIMARY KEY,
    text TEXT NOT NULL,
    sample_file TEXT NOT NULL);
)sql");
}

// Changes no table. The preference lives outside the database, so the step only raises a flag that
// setupDatabase saves on the handler's thread.
void step14(SqlConnection&, MigrationEffects& effects)
{
    effects.triedConnectingInOnboarding = true;
}

void step17(SqlConnection& db, MigrationEffects&)
{
    db.execute("ALTER TABLE courses ADD is_tutorial INTEGER NOT NULL DEFAULT 0");
}

void step18(SqlConnection& db, MigrationEffects&)
{
    db.executeScript(R"sql(
ALTER TABLE users ADD has_private_profile INTEGER;
ALTER TABLE users ADD region_code TEXT;
ALTER TABLE users ADD country_code TEXT;
ALTER TABLE users ADD city TEXT;
)sql");
}

void step19(SqlConnection& db, MigrationEffects&)
{
    db.execute("ALTER TABLE users ADD date_of_birth TEXT");
}

void step20(SqlConnection& db, MigrationEffects&)
{
    db.executeScript(R"sql(
ALTER TABLE users ADD new_follower_notification INTEGER;
ALTER TABLE users ADD follow_request_notification INTEGER;
ALTER TABLE users ADD accepted_follow_request_notification INTEGER;
)sql");
}

void step22(SqlConnection& db, MigrationEffects&)
{
    db.execute("ALTER TABLE difficulties ADD student_unlocked INTEGER");
}

// NULL stands for a flag the server did not send; chapterValues writes it and integerOrZero reads
// it as 0.
void step23(SqlConnection& db, MigrationEffects&)
{
    db.executeScript(R"sql(
ALTER TABLE chapters ADD basic_student_unlocked INTEGER;
ALTER TABLE chapters ADD moderate_student_unlocked INTEGER;
ALTER TABLE chapters ADD challenging_student_unlocked INTEGER;
)sql");
}

// The references form a chain from chapter to part to loop to tag link, each with a cascade.
// Replacing a chapter row clears the whole branch, which storeChapter relies on before it writes
// the new parts.
void step24(SqlConnection& db, MigrationEffects&)
{
    db.executeScript(R"sql(
CREATE TABLE chapter_parts (
    id INTEGER PRIMARY KEY,
    chapter_id INTEGER NOT NULL REFERENCES chapters(id) ON DELETE CASCADE,
    difficulty TEXT NOT NULL,
    unlocked INTEGER NOT NULL);
CREATE TABLE chapter_part_tags (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    part_id INTEGER NOT NULL REFERENCES chapter_parts(id) ON DELETE CASCADE,
    note INTEGER NOT NULL,
    velocity INTEGER NOT NULL);
CREATE TABLE chapter_part_tag_mappings (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    part_tag_id INTEGER NOT NULL REFERENCES chapter_part_tags(id) ON DELETE CASCADE,
    tag_id INTEGER NOT NULL);
)sql");
}

void step25(SqlConnection& db, MigrationEffects&)
{
    db.execute("ALTER TABLE chapter_part_tags ADD is_completed INTEGER NOT NULL DEFAULT 0");
}

void step26(SqlConnection& db, MigrationEffects&)
{
    db.execute("ALTER TABLE chapters ADD bpms TEXT");
    // The new column must be filled because textAt throws on NULL. For a bpm of 92.5, ROUND gives
    // 93.0, the cast gives 93 and joining an empty text gives '93'; without the cast the text
    // would be '93.0'.
    db.execute("UPDATE chapters SET bpms = CAST(ROUND(bpm) AS INT) || ''");
}

} // namespace

// The preset number carries the choice across because the kit rows are new. A user whose kit had
// preset 3 gets the seeded kit with preset 3, whatever its id; if there is none, the choice
// becomes NULL.
void DatabaseMigration::keepKitChoiceAcrossReseed(SqlConnection& db)
{
    // The built-in kits are replaced; the user keeps the kit with the same
    // preset number.
    const auto rows = db.query(
        "SELECT preset_id FROM users LEFT JOIN drum_kits ON users.selected_drum_kit_id = drum_kits.id "
        "LIMIT 1");
    // The left join gives no row when there is no user and a NULL preset for a user without a kit;
    // neither leaves a choice to restore.
    const bool hasPreset = !rows.empty() && !isNull(rows.front().front().second);
    if (hasPreset)
        db.execute("UPDATE users SET selected_drum_kit_id = NULL");
    DatabaseSeeder::deleteSeededData(db);
    DatabaseSeeder::seedDatabase(db);
    if (hasPreset)
    {
        const auto kit =
            db.query("SELECT id FROM drum_kits WHERE preset_id = ? LIMIT 1", {rows.front().front().second});
        const SqlValue kitId = kit.empty() ? SqlValue{} : kit.front().front().second;
        db.execute("UPDATE users SET selected_drum_kit_id = ?", {kitId});
    }
}

// The target version is ignored and steps run to the end of the table. Some numbers have no step,
// so a file at 15 and one at 16 both start with step 17.
void DatabaseMigration::onUpgrade(SqlConnection& connection, int oldVersion, int, MigrationEffects& effects)
{
    using Step = std::function<void(SqlConnection&, MigrationEffects&)>;
    // Keep the numbers ascending, since the loop runs them as listed. A new step also needs
    // kVersion raised to its number, because openVersioned does not call this for a file already
    // at kVersion.
    const std::pair<int, Step> steps[] = {
        {1, step1},   {2, step2},
        {3, step3},   {4, step4},
        {5, step5},   {7, step7},
        {10, step10}, {11, step11},
        {14, step14}, {15, [](SqlConnection& db, MigrationEffects&) { keepKitChoiceAcrossReseed(db); }},
        {17, step17}, {18, step18},
        {19, step19}, {20, step20},
        {22, step22}, {23, step23},
        {24, step24}, {25, step25},
        {26, step26},
    };
    for (const auto& [version, step] : steps)
    {
        if (oldVersion < version)
            step(connection, effects);
    }
}

} // namespace kadenzo
