/*
 * Covers what happens when the app opens its database: creating and seeding a new one, reopening,
 * moving aside a file from a newer build, and resetting one that has lost its kits. Each case
 * first puts the folder into a certain state, through raw files, a separate SqlConnection or a
 * first setup(), and then calls setup() as the next start of the app. File permissions are tested
 * on SqlConnection directly, without the handler. The seed's row counts are shared by several
 * tests as the measure of a complete seed.
 */
#include "database/database_fixture.h"

#include "services/database/sql_connection.h"
#include "services/database/sql_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kadenzo::test
{
namespace
{

using DatabaseSetupTest = DatabaseFixture;

// Rows per table right after seeding. A change to the seed data has to be repeated here, and for
// the 469 samples and five kits in the migration tests too.
const std::vector<std::pair<std::string, std::int64_t>> kSeedCounts = {
    {"libraries", 5},   {"drum_kits", 5}, {"sounds", 25},  {"pads", 67},
    {"pad_sounds", 86}, {"parts", 86},    {"samples", 469}};

TEST_F(DatabaseSetupTest, FreshStartCreatesSeededSchemaAtVersion26)
{
    setup();

    EXPECT_TRUE(QFile::exists(m_dir.filePath(QStringLiteral("volantix_database.db"))));
    EXPECT_EQ(userVersion(), 26);
    // Tables that SQLite keeps for itself start with sqlite_ and are not part of the schema's 17.
    const auto tables =
        query("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'");
    EXPECT_EQ(tables.size(), 17u);
    for (const auto& [table, expected] : kSeedCounts)
        EXPECT_EQ(count(table), expected) << table;
    EXPECT_EQ(count("users"), 0);
    // A new database goes through the same preference step as an upgraded one.
    EXPECT_EQ(m_preferences.getBool(QStringLiteral("tried_connecting_in_onboarding")), true);
    // SQLite keeps this setting per connection and not in the file, so it is asked on the
    // handler's own connection.
    EXPECT_EQ(std::get<std::int64_t>(query("PRAGMA foreign_keys").front().front().second), 1);
}

// Drops the bits of the owner and the current user, leaving those of the group and of everyone
// else. An empty result therefore means a private file: 0644 leaves two read bits, 0600 leaves
// none.
QFileDevice::Permissions othersAccess(const QString& path)
{
    return QFile::permissions(path) &
           ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
             QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

// The database holds the user's profile: no one else may read it or its side
// files, whether created now or by an earlier version.
TEST_F(DatabaseSetupTest, TheDatabaseAndItsSideFilesAreOwnerOnly)
{
    const QString path = m_dir.filePath(QStringLiteral("private.db"));
    // Equals mode 0644, readable by everyone, as a file created without special care often is.
    const QFileDevice::Permissions open =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // The first round lets SqlConnection create the file, the second gives it files that already
    // exist with wide permissions.
    for (const bool earlier : {false, true})
    {
        SCOPED_TRACE(earlier ? "created before" : "new");
        QFile::remove(path);
        if (earlier)
        {
            // Both files are empty. SQLite takes a database file of zero bytes as a new, empty
            // database, so opening still works.
            for (const char* suffix : {"", "-journal"})
            {
                QFile file(path + QLatin1String(suffix));
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.close();
                ASSERT_TRUE(file.setPermissions(open));
            }
        }
        SqlConnection db;
        db.open(path.toStdString());
        // Checked before any statement runs: opening alone must have narrowed the permissions.
        EXPECT_EQ(othersAccess(path), QFileDevice::Permissions());
        // In the first round no journal exists yet, so there is nothing to check until the
        // transaction below.
        if (earlier)
        {
            EXPECT_EQ(othersAccess(path + QStringLiteral("-journal")), QFileDevice::Permissions());
        }
        // In DELETE mode SQLite creates the journal for a write transaction and removes it at the
        // end.
        db.executeScript("PRAGMA journal_mode = DELETE; CREATE TABLE IF NOT EXISTS t (x INTEGER)");
        // The transaction stays open during the checks, because after commit() the journal would
        // be gone.
        db.begin();
        db.execute("INSERT INTO t VALUES (1)");
        ASSERT_TRUE(QFile::exists(path + QStringLiteral("-journal")));
        EXPECT_EQ(othersAccess(path + QStringLiteral("-journal")), QFileDevice::Permissions());
        db.commit();
        // SQLite cannot switch to WAL inside a transaction, hence the commit first. The insert
        // then makes it write the -wal and -shm files.
        db.executeScript("PRAGMA journal_mode = WAL; INSERT INTO t VALUES (2)");
        for (const char* suffix : {"-wal", "-shm"})
        {
            SCOPED_TRACE(suffix);
            ASSERT_TRUE(QFile::exists(path + QLatin1String(suffix)));
            EXPECT_EQ(othersAccess(path + QLatin1String(suffix)), QFileDevice::Permissions());
        }
        // Closing the last connection folds the WAL into the database and removes both side files,
        // so the second round does not find them.
        db.close();
    }
}

TEST_F(DatabaseSetupTest, SeededValuesReadBackWithTheirDeclaredTypes)
{
    setup();

    // The value alone would not show how it is stored; typeof tells a real 0.0 from an integer 0.
    const auto pad1 = query("SELECT pitch, typeof(pitch) FROM pads WHERE id = 1").front();
    EXPECT_EQ(pad1[0].second, SqlValue(0.0));
    EXPECT_EQ(pad1[1].second, SqlValue(std::string("real")));
    const auto kit =
        query("SELECT volantix_version, typeof(volantix_version) FROM drum_kits WHERE id = 1").front();
    EXPECT_EQ(kit[0].second, SqlValue(std::string("VOLANTIX_V1")));
    EXPECT_EQ(kit[1].second, SqlValue(std::string("text")));
    EXPECT_EQ(query("SELECT z_index FROM pads WHERE id = 451").front()[0].second, SqlValue(std::int64_t{-6}));
    // The note lies above MIDI's highest, 127, and has to be kept as it is, not clamped.
    EXPECT_EQ(query("SELECT midi_note FROM sounds WHERE id = 9").front()[0].second,
              SqlValue(std::int64_t{146}));
}

TEST_F(DatabaseSetupTest, SeedDataIsConsistent)
{
    setup();

    // A pad without a sound would be missing from queries that join the two tables.
    EXPECT_EQ(count("pads WHERE id NOT IN (SELECT pad_id FROM pad_sounds)"), 0);
    // Each part's samples take one block of consecutive ids.
    for (const SqlRow& row :
         query("SELECT part_id, min(id), max(id), count(*) FROM samples GROUP BY part_id"))
    {
        const auto part = std::get<std::int64_t>(row[0].second);
        // Consecutive ids span exactly as many numbers as there are rows. Part 113 is the
        // exception: 1190 to 1208 spans 19 ids for 16 rows, a gap of three.
        const auto span = std::get<std::int64_t>(row[2].second) - std::get<std::int64_t>(row[1].second) + 1;
        const auto rows = std::get<std::int64_t>(row[3].second);
        EXPECT_EQ(span, part == 113 ? rows + 3 : rows) << "part " << part;
    }
    EXPECT_EQ(count("samples WHERE part_id = 113 AND id BETWEEN 1190 AND 1208"), 16);

    struct Sample
    {
        const char* file;
        std::int64_t min;
        std::int64_t max;
    };
    // The tag in the name usually gives the range: [xsft] 1 to 32, [soft] 33 to 64, [med] 65 to
    // 96, [hard] 97 to 127. The hi-hat foot sample is tagged [hard] yet covers 1 to 127, so the
    // range cannot be derived from the name alone. Files without a tag cover everything.
    const Sample samples[] = {
        {"SampleLibraries/Standard/Kick/Kick_15_[hard].flac", 97, 127},
        {"SampleLibraries/Standard/Hi_Floor_Tom/Hi_Floor_Tom 10-Tom03_10_[med].flac", 65, 96},
        {"SampleLibraries/Standard/HiHat_Pedal/Hihat_Foot_01_[hard].flac", 1, 127},
        {"SampleLibraries/Standard/Metronome/metronome.flac", 1, 127},
        {"Jazz/Kick/Kick 15_[hard].flac", 97, 127},
        {"Jazz/Rimshot/Rimshot_1_[xsft].flac", 1, 32},
        {"Jazz/Kick/image.png", 1, 127},
        {"SampleLibraries/Standard/Rimshot/Rimshot_06_[soft].flac", 33, 64},
    };
    for (const Sample& sample : samples)
    {
        const auto rows = query("SELECT velocity_min, velocity_max FROM samples WHERE sound_file = ?",
                                {std::string(sample.file)});
        // One row per file name, so the range read below is unambiguous.
        ASSERT_EQ(rows.size(), 1u) << sample.file;
        EXPECT_EQ(rows[0][0].second, SqlValue(sample.min)) << sample.file;
        EXPECT_EQ(rows[0][1].second, SqlValue(sample.max)) << sample.file;
    }

    // Joins image path and colour into one string, so each part needs a single comparison.
    const auto part = [this](int id)
    {
        const auto row =
            query("SELECT image_file, color FROM parts WHERE id = ?", {std::int64_t{id}}).front();
        return std::get<std::string>(row[0].second) + " " + std::get<std::string>(row[1].second);
    };
    EXPECT_EQ(part(1), "SampleLibraries/Standard/Kick/image.png #FFFF027C");
    EXPECT_EQ(part(208), "SampleLibraries/Metal/Low_Tom/image.png #FF7330F3");
    EXPECT_EQ(part(351), "SampleLibraries/Groove/Snare_Stand/image.png #FF6B86F5");
    EXPECT_EQ(part(453), "SampleLibraries/Rock/Hihat_Stand/image.png #FFFFFFFF");
}

TEST_F(DatabaseSetupTest, ReopeningKeepsTheUsersData)
{
    setup();
    execute("INSERT INTO users (id, name, selected_drum_kit_id) VALUES (1, 'Ann', 3)");
    m_preferences.setInt(QStringLiteral("selectedDrumKit"), 3);

    // Acts as a restart: the fixture builds a new handler on the same file and keeps the same
    // preferences object.
    setup();

    EXPECT_EQ(query("SELECT name, selected_drum_kit_id FROM users").front()[1].second,
              SqlValue(std::int64_t{3}));
    EXPECT_EQ(m_preferences.getInt(QStringLiteral("selectedDrumKit")), 3);
    // Still five: the seed is not added a second time to a database that is already complete.
    EXPECT_EQ(count("drum_kits"), 5);
}

TEST_F(DatabaseSetupTest, NewerVersionIsMovedAsideAndRebuilt)
{
    const QString backup = m_handler->newerVersionBackupPath();
    {
        // Occupies the backup name with something that is not even a database. The block closes
        // the file before the set-up has to replace it.
        QFile stale(backup);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("an older backup");
    }
    // One above the current version is enough to count as newer.
    writeDatabaseFile("CREATE TABLE from_the_future (x TEXT); INSERT INTO from_the_future VALUES ('kept');"
                      "PRAGMA user_version = 27;");

    setup();

    EXPECT_EQ(userVersion(), 26);
    EXPECT_EQ(count("drum_kits"), 5);
    // The live file was built afresh and not converted from the newer one.
    EXPECT_TRUE(query("SELECT name FROM sqlite_master WHERE name = 'from_the_future'").empty());
    // The newer file is intact under the backup name, replacing the older backup.
    SqlConnection moved;
    moved.open(backup.toStdString());
    EXPECT_EQ(moved.query("SELECT x FROM from_the_future").front()[0].second, SqlValue(std::string("kept")));
    // The version under the backup name is unchanged, so a newer build could still read the file
    // as its own.
    EXPECT_EQ(moved.query("PRAGMA user_version").front()[0].second, SqlValue(std::int64_t{27}));
}

TEST_F(DatabaseSetupTest, NewerVersionTakesItsJournalAndWalFilesAlong)
{
    const QString live = m_handler->filePath();
    const QString backup = m_handler->newerVersionBackupPath();
    // A newer build's database in WAL mode that ended without a checkpoint:
    // its last rows are only in the -wal file. Copied while its connection is
    // still open, as a crash would leave it.
    const QString source = QFileInfo(live).dir().filePath(QStringLiteral("source.db"));
    {
        SqlConnection newer;
        newer.open(source.toStdString());
        // With automatic checkpoints off, the row inserted next stays in the -wal file and is not
        // copied into the database.
        newer.executeScript("PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
                            "CREATE TABLE from_the_future (x TEXT); PRAGMA user_version = 27;");
        newer.executeScript("INSERT INTO from_the_future VALUES ('only in the wal');");
        // The copies are made inside the block on purpose: once the connection closes, SQLite
        // would move the row into the main file and delete the -wal.
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        {
            ASSERT_TRUE(QFile::copy(source + suffix, live + suffix)) << suffix.toStdString();
        }
    }
    // A stale journal beside the newer file, and one left over from an older
    // backup (a first byte of zero: SQLite does not roll it back).
    for (const QString& path : {live + QStringLiteral("-journal"), backup + QStringLiteral("-journal")})
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Each journal contains its own path, so the check below can tell which of the two ended
        // up under the backup name.
        file.write(QByteArray(1, '\0') + path.toUtf8());
    }

    setup();

    EXPECT_EQ(userVersion(), 26);
    // The newer database keeps its last rows under the backup name ...
    SqlConnection moved;
    moved.open(backup.toStdString());
    // The row is found only if the -wal file was moved together with the database; the main file
    // alone does not have it.
    EXPECT_EQ(moved.query("SELECT x FROM from_the_future").size(), 1u);
    EXPECT_EQ(moved.query("PRAGMA user_version").front()[0].second, SqlValue(std::int64_t{27}));
    moved.close();
    // ... its journal went with it, replacing the older backup's ...
    QFile journal(backup + QStringLiteral("-journal"));
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    // The content names the live path, so this is the newer file's journal and not the one that
    // lay beside the older backup.
    EXPECT_EQ(journal.readAll(), QByteArray(1, '\0') + (live + QStringLiteral("-journal")).toUtf8());
    // ... and nothing of it is left beside the rebuilt database.
    EXPECT_FALSE(QFile::exists(live + QStringLiteral("-wal")));
    EXPECT_FALSE(QFile::exists(live + QStringLiteral("-shm")));
    // A side file left here would belong to another database, and SQLite could try to apply its
    // contents to the new one.
    EXPECT_FALSE(QFile::exists(live + QStringLiteral("-journal")));
}

TEST_F(DatabaseSetupTest, DatabaseWithoutDrumKitsIsResetAndSignedOut)
{
    setup();
    // Without a kit this user does not refer to the rows deleted from drum_kits further down.
    execute("INSERT INTO users (id, name, selected_drum_kit_id) VALUES (1, 'Ann', NULL)");
    // Course, chapter and difficulty are inserted parent first, since each refers to the one
    // before it.
    execute("INSERT INTO courses (id, title, description, summary, level, chapter_count) VALUES (1, 't', "
            "'d', 's', 1, 1)");
    execute("INSERT INTO chapters (id, level, title, description, bpm, time_signatures, song_title, artist, "
            "course_id)"
            " VALUES (1, 1, 't', 'd', 100, '4/4', 's', 'a', 1)");
    execute("INSERT INTO difficulties (id, unlocked, difficulty, chapter_id) VALUES (1, 1, 'Basic', 1)");
    execute("INSERT INTO chapter_parts (id, chapter_id, difficulty, unlocked) VALUES (1, 1, 'Basic', 1)");
    execute("INSERT INTO tooltips (id, text, sample_file) VALUES (1, 'Flam', 'flam.mp3')");
    execute("INSERT INTO assignments (device_name, assignment_part_id, midi_note) VALUES ('TD-1', 12, 36)");
    execute("INSERT INTO failed_requests (url, method, body, type) VALUES ('/drumkits/1', 'PUT', '{}', 0)");
    // This is the state under test: the schema is present and current, but there is no kit to
    // play.
    execute("DELETE FROM drum_kits");
    m_preferences.setInt(QStringLiteral("selectedDrumKit"), 2);
    m_credentials.write(CredentialStore::kTokenEntry, QStringLiteral("tokens"), [](bool) {});

    setup();

    // The profile and everything loaded for it are emptied.
    for (const char* table : {"users", "courses", "chapters", "difficulties", "chapter_parts"})
        EXPECT_EQ(count(table), 0) << table;
    for (const auto& [table, expected] : kSeedCounts)
        EXPECT_EQ(count(table), expected) << table;
    // These tables are not tied to the kits or the profile and keep the row inserted above.
    for (const char* table : {"tooltips", "assignments", "failed_requests"})
        EXPECT_EQ(count(table), 1) << table;
    EXPECT_FALSE(m_preferences.contains(QStringLiteral("selectedDrumKit")));
    // Starts with a value the store does not hold. If the callback did not run, "unread" would
    // remain and the check would fail, so nullopt really means that the token was removed.
    std::optional<QString> token = QStringLiteral("unread");
    m_credentials.read(CredentialStore::kTokenEntry,
                       [&token](std::optional<QString> value) { token = value; });
    EXPECT_EQ(token, std::nullopt);
}

TEST_F(DatabaseSetupTest, DeleteTablesAndSeedRunsWholeOrNotAtAll)
{
    setup();
    execute("INSERT INTO users (id, name, selected_drum_kit_id) VALUES (1, 'Ann', 2)");
    // Marks all five kits, so that untouched rows can be told from newly seeded ones, which have
    // 0.
    execute("UPDATE drum_kits SET left_handed = 1");

    await(m_handler->deleteTablesAndSeed());
    EXPECT_EQ(count("users"), 0);
    // All five at 0 means that the kits were written anew, not merely left in place.
    EXPECT_EQ(count("drum_kits WHERE left_handed = 0"), 5);

    // A failure in the last seed statement leaves everything as it was.
    execute("INSERT INTO users (id, name, selected_drum_kit_id) VALUES (1, 'Ann', 2)");
    // Samples are seeded last, so by the time this fires the tables have been emptied and the
    // others filled again.
    execute("CREATE TRIGGER fail_seed BEFORE INSERT ON samples BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    // The error has to reach the caller as well as undo the work.
    EXPECT_THROW(await(m_handler->deleteTablesAndSeed()), SqlError);
    EXPECT_EQ(count("users"), 1);
    // The samples count matters most: 469 can only be the old rows, as the trigger lets no new one
    // in.
    for (const auto& [table, expected] : kSeedCounts)
        EXPECT_EQ(count(table), expected) << table;
}

} // namespace
} // namespace kadenzo::test
