/*
 * Checks that a database left by an older build is brought to version 26 without losing the user's
 * data. olderDatabase writes a complete old schema with a few rows, writeDatabaseFile puts it
 * where the handler will look, and setup() runs the steps still due. The recorded user_version
 * decides which those are, so the tests vary it between 13 and 14. Afterwards the rows, and a
 * preference that one of the steps sets, show which steps ran or were rolled back.
 */
#include "database/database_fixture.h"

#include "services/database/sql_error.h"

namespace kadenzo::test
{
namespace
{

// The schema as an older build left it (steps 1 to 11), with kits of an
// older seed whose ids differ from today's, a user on the kit with preset 3,
// and two chapters.
std::string olderDatabase(int version, const char* userKit)
{
    // userKit is pasted in as SQL, so it is either a kit id such as "23" or the word NULL. Two
    // values do not fit their INTEGER columns and SQLite stores them as they are: the text
    // 'VOLANTIX_V1', and the bpm 92.5, which would lose its fraction as an integer. pads may refer
    // to drum_kits before that table exists, since SQLite does not look up the parent table when
    // the child is created. user_version comes last and marks where the migration starts.
    return std::string(R"sql(
CREATE TABLE libraries (id INTEGER PRIMARY KEY, name TEXT NOT NULL, version TEXT NOT NULL);
CREATE TABLE sounds (id INTEGER PRIMARY KEY, name TEXT NOT NULL, midi_note INTEGER NOT NULL);
CREATE TABLE parts (id INTEGER PRIMARY KEY, image_file TEXT NOT NULL, color TEXT NOT NULL,
    library_id INTEGER NOT NULL REFERENCES libraries(id) ON DELETE CASCADE,
    sound_id INTEGER NOT NULL REFERENCES sounds(id) ON DELETE CASCADE);
CREATE TABLE samples (id INTEGER PRIMARY KEY, velocity_min INTEGER NOT NULL, velocity_max INTEGER NOT NULL,
    sound_file TEXT NOT NULL, part_id INTEGER NOT NULL REFERENCES parts(id) ON DELETE CASCADE);
CREATE TABLE pads (id INTEGER PRIMARY KEY, type TEXT NOT NULL, pitch REAL NOT NULL, cc_pitch REAL NOT NULL,
    yaw REAL NOT NULL, screen_x REAL NOT NULL, screen_y REAL NOT NULL, z_index INTEGER NOT NULL,
    library_id INTEGER REFERENCES libraries(id) ON DELETE CASCADE,
    drum_kit_id INTEGER NOT NULL REFERENCES drum_kits(id) ON DELETE CASCADE);
CREATE TABLE pad_sounds (id INTEGER PRIMARY KEY, pad_id INTEGER NOT NULL REFERENCES pads(id) ON DELETE CASCADE,
    sound_id INTEGER NOT NULL REFERENCES sounds(id) ON DELETE CASCADE);
CREATE TABLE drum_kits (id INTEGER PRIMARY KEY, name TEXT NOT NULL, volantix_version INTEGER NOT NULL,
    preset_id INTEGER NOT NULL, backend_id INTEGER NOT NULL, use_hi_hat_gesture INTEGER NOT NULL,
    use_snare_gesture INTEGER NOT NULL, use_ride_gesture INTEGER NOT NULL, left_handed INTEGER NOT NULL,
    created TEXT NOT NULL, updated TEXT NOT NULL, accessed TEXT NOT NULL,
    library_id INTEGER NOT NULL REFERENCES libraries(id) ON DELETE CASCADE);
CREATE TABLE users (id INTEGER PRIMARY KEY, name TEXT, username TEXT, email TEXT, verified INTEGER,
    time_created TEXT, profile_picture_url TEXT, profile_thumbnail_url TEXT,
    selected_drum_kit_id INTEGER REFERENCES drum_kits(id), tried_first_song INTEGER NOT NULL DEFAULT 0);
CREATE TABLE failed_requests (id INTEGER PRIMARY KEY, url TEXT NOT NULL, method TEXT NOT NULL, body TEXT,
    type INTEGER NOT NULL);
CREATE TABLE courses (id INTEGER PRIMARY KEY, title TEXT NOT NULL, description TEXT NOT NULL,
    summary TEXT NOT NULL, level INTEGER NOT NULL, chapter_count INTEGER NOT NULL,
    earned_tension_rods INTEGER NOT NULL DEFAULT 0, earned_drum_heads INTEGER NOT NULL DEFAULT 0,
    earned_drum_keys INTEGER NOT NULL DEFAULT 0, news TEXT);
CREATE TABLE chapters (id INTEGER PRIMARY KEY, level INTEGER NOT NULL, title TEXT NOT NULL,
    description TEXT NOT NULL, bpm INTEGER NOT NULL, time_signatures String NOT NULL, song_title TEXT NOT NULL,
    artist TEXT NOT NULL, course_id INTEGER REFERENCES courses(id), has_vocals INTEGER,
    has_instrumentals INTEGER, has_album_art INTEGER,
    earned_basic_tension_rods INTEGER NOT NULL DEFAULT 0, earned_moderate_tension_rods INTEGER NOT NULL DEFAULT 0,
    earned_drum_head INTEGER NOT NULL DEFAULT 0, recently_unlocked_moderate INTEGER NOT NULL DEFAULT 0,
    recently_unlocked_challenging INTEGER NOT NULL DEFAULT 0);
CREATE TABLE difficulties (id INTEGER PRIMARY KEY, unlocked INTEGER NOT NULL, difficulty TEXT NOT NULL,
    chapter_id INTEGER REFERENCES chapters(id));
CREATE TABLE assignments (id INTEGER PRIMARY KEY, device_name TEXT NOT NULL, assignment_part_id INTEGER NOT NULL,
    midi_note INTEGER NOT NULL, is_preset INTEGER NOT NULL DEFAULT 0, original_preset_name TEXT,
    manufacturer_name TEXT);
CREATE TABLE tooltips (id INTEGER PRIMARY KEY, text TEXT NOT NULL, sample_file TEXT NOT NULL);

INSERT INTO libraries VALUES (1, 'Standard', '0.9');
INSERT INTO sounds VALUES (1, 'Kick', 36);
INSERT INTO parts VALUES (1, 'old/kick.png', '#FFFF027C', 1, 1);
INSERT INTO samples VALUES (1, 1, 127, 'old/kick.flac', 1);
INSERT INTO drum_kits VALUES
    (21, 'Old One', 'VOLANTIX_V1', 1, 1, 0, 1, 0, 0, '2020-01-01T00:00:00.000Z', '2020-01-01T00:00:00.000Z',
     '2020-01-01T00:00:00.000Z', 1),
    (23, 'Old Three', 'VOLANTIX_V1', 3, 3, 0, 1, 0, 1, '2020-01-01T00:00:00.000Z', '2020-01-01T00:00:00.000Z',
     '2020-01-01T00:00:00.000Z', 1);
INSERT INTO pads VALUES (1, 'Foot', 0, 0, 0, 0.5, 0.5, 0, 1, 23);
INSERT INTO pad_sounds VALUES (1, 1, 1);
INSERT INTO courses (id, title, description, summary, level, chapter_count) VALUES (1, 'Basics', 'd', 's', 1, 2);
INSERT INTO chapters (id, level, title, description, bpm, time_signatures, song_title, artist, course_id) VALUES
    (1, 1, 'One', 'd', 120, '4/4', 'Song', 'Band', 1),
    (2, 1, 'Two', 'd', 92.5, '4/4', 'Song', 'Band', 1);
INSERT INTO assignments (device_name, assignment_part_id, midi_note) VALUES ('TD-1', 12, 36);
INSERT INTO users (id, name, selected_drum_kit_id) VALUES (7, 'Ann', )sql") +
           userKit + ");\nPRAGMA user_version = " + std::to_string(version) + ";";
}

using DatabaseMigrationTest = DatabaseFixture;

TEST_F(DatabaseMigrationTest, Version13KeepsTheUsersKitByPresetAndTheirData)
{
    // Kit 23 is the one with preset 3. The ids 21 and 23 do not occur among the new kits, so the
    // user's choice can only be carried over by preset.
    writeDatabaseFile(olderDatabase(13, "23"));

    setup();

    EXPECT_EQ(userVersion(), 26);
    // The two old kits are replaced by the five seeded ones, not added to them.
    EXPECT_EQ(count("drum_kits"), 5);
    // The old file had a single sample; 469 is the size of the current seed.
    EXPECT_EQ(count("samples"), 469);
    // The inner join yields a row only if the user's kit id exists in the new drum_kits table; a
    // leftover 23 would give none.
    const auto user = query("SELECT users.name, drum_kits.preset_id, drum_kits.name FROM users "
                            "JOIN drum_kits ON drum_kits.id = users.selected_drum_kit_id")
                          .front();
    EXPECT_EQ(user[0].second, SqlValue(std::string("Ann")));
    EXPECT_EQ(user[1].second, SqlValue(std::int64_t{3}));
    // The old name was 'Old Three'. The new one shows that the user points at the freshly seeded
    // row for preset 3 and not at a kept copy of the old kit.
    EXPECT_EQ(user[2].second, SqlValue(std::string("Rock")));
    // Assignments are the user's own data and pass through the reseeding untouched.
    EXPECT_EQ(count("assignments"), 1);
    // The old courses table has no is_tutorial column. The condition checks that the column was
    // added and that the existing course got 0 in it, not NULL, which would not match.
    EXPECT_EQ(count("courses WHERE is_tutorial = 0"), 1);
    // Starting from version 13, step 14 is still due, and it is the one that sets this preference.
    EXPECT_EQ(m_preferences.getBool(QStringLiteral("tried_connecting_in_onboarding")), true);
    EXPECT_EQ(query("SELECT bpms FROM chapters ORDER BY id").at(0)[0].second, SqlValue(std::string("120")));
    // The new text column takes the rounded tempo: 92.5 becomes "93", while 120 stays "120".
    EXPECT_EQ(query("SELECT bpms FROM chapters ORDER BY id").at(1)[0].second, SqlValue(std::string("93")));
    // The original bpm keeps its fraction, so the rounding affects the new column alone.
    EXPECT_EQ(query("SELECT bpm FROM chapters WHERE id = 2").front()[0].second, SqlValue(92.5));
}

TEST_F(DatabaseMigrationTest, Version14WithoutAKitLeavesTheUsersKitEmpty)
{
    // With NULL there is no preset to look up, which is the other branch of carrying over the
    // user's kit.
    writeDatabaseFile(olderDatabase(14, "NULL"));

    setup();

    EXPECT_EQ(userVersion(), 26);
    // The kits are reseeded from version 14 as well, whether or not a user has chosen one.
    EXPECT_EQ(count("drum_kits"), 5);
    // The user row survives and stays without a kit; the migration does not pick one for them.
    EXPECT_EQ(count("users WHERE selected_drum_kit_id IS NULL"), 1);
    // Step 14 is behind this file already.
    EXPECT_FALSE(m_preferences.contains(QStringLiteral("tried_connecting_in_onboarding")));
}

TEST_F(DatabaseMigrationTest, FailingStepRollsBackEveryStepOfTheOpen)
{
    // A column that step 17 adds already exists: the step fails.
    writeDatabaseFile(olderDatabase(13, "23") + "ALTER TABLE courses ADD is_tutorial INTEGER;");

    // Steps 14 to 16 have already run when step 17 meets the duplicate column, so there is earlier
    // work to undo as well as the failed step.
    EXPECT_THROW(setup(), SqlError);

    // The set-up failed, so the file is read through a connection of its own and not through the
    // handler.
    SqlConnection file;
    file.open(m_handler->filePath().toStdString());
    // The version is rolled back along with the data. With 13 still recorded, the next start
    // begins again at step 14 and not somewhere in the middle.
    EXPECT_EQ(file.query("PRAGMA user_version").front()[0].second, SqlValue(std::int64_t{13}));
    // Two rows are the old kits 21 and 23, so none of the five seeded ones was left behind.
    EXPECT_EQ(file.query("SELECT count(*) FROM drum_kits").front()[0].second, SqlValue(std::int64_t{2}));
    // The user still refers to 23, which matches the old kits again.
    EXPECT_EQ(file.query("SELECT selected_drum_kit_id FROM users").front()[0].second,
              SqlValue(std::int64_t{23}));
    // Step 14's preference is outside the transaction and stays.
    EXPECT_EQ(m_preferences.getBool(QStringLiteral("tried_connecting_in_onboarding")), true);
}

} // namespace
} // namespace kadenzo::test
