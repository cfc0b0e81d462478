/*
 * Opens the local SQLite file, brings its schema up to kVersion and refills it with seed data when
 * it holds no kits. setupDatabase does the file work in one job on the SQL worker, then hands a
 * result object back to the handler's own thread, where preferences and sign-in tokens are
 * changed. Because jobs run in order, work submitted after it finds the setup already finished or
 * failed.
 */
#include "services/database/database_handler.h"

#include "services/database/database_migration.h"
#include "services/database/database_seeder.h"
#include "services/database/sql_error.h"
#include "services/storage/credential_store.h"
#include "services/storage/owner_only_file.h"
#include "services/storage/preferences.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QStandardPaths>

namespace kadenzo
{

namespace
{

Q_LOGGING_CATEGORY(lcDatabase, "kadenzo.database")

const QString kTriedConnectingInOnboarding = QStringLiteral("tried_connecting_in_onboarding");

bool tableExists(SqlConnection& db, const char* name)
{
    return !db.query("SELECT name FROM sqlite_master WHERE type='table' AND name=?", {std::string(name)})
                .empty();
}

} // namespace

// Carries the worker's result to the continuation. The error travels as a value so that the
// migration effects arrive with it.
struct DatabaseHandler::OpenOutcome
{
    MigrationEffects effects;
    bool reset = false;
    std::exception_ptr error;
};

DatabaseHandler::DatabaseHandler(const QString& folder, Preferences& preferences,
                                 CredentialStore& credentials, QObject* parent)
    : QObject(parent), m_folder(folder), m_preferences(preferences), m_credentials(credentials)
{
}

QString DatabaseHandler::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString DatabaseHandler::filePath() const
{
    return QDir(m_folder).filePath(kFileName);
}

QString DatabaseHandler::newerVersionBackupPath() const
{
    return QDir(m_folder).filePath(QStringLiteral("volantix_database.newer-version.db"));
}

// The connection must be closed first. The side files move too, because SQLite could otherwise
// pair an old -wal or -journal with the new file of the same name.
void DatabaseHandler::moveAside(const QString& path, const QString& backupPath)
{
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
    {
        const QString from = path + QLatin1String(suffix);
        const QString to = backupPath + QLatin1String(suffix);
        // QFile::rename does not overwrite, so the backup of an earlier move has to go first.
        QFile::remove(to);
        if (QFile::exists(from) && !QFile::rename(from, to))
            throw SqlError(0, "cannot move the database file aside: " + from.toStdString());
    }
    qCInfo(lcDatabase).noquote() << "Database from a newer version moved to" << backupPath;
}

// One transaction covers the version check, the steps and the new version number. With kVersion at
// 26, a file at 26 runs nothing, one at 20 runs the later steps, a new one at 0 runs them all, and
// one at 27 is moved aside and started again from 0.
void DatabaseHandler::openVersioned(SqlConnection& db, const QString& path, const QString& backupPath,
                                    OpenOutcome& outcome)
{
    db.open(path.toStdString());
    db.begin(true);
    try
    {
        int version =
            static_cast<int>(std::get<std::int64_t>(db.query("PRAGMA user_version").front().front().second));
        if (version > kVersion)
        {
            // A newer build's file: keep it aside and start a new one.
            db.rollback();
            db.close();
            moveAside(path, backupPath);
            db.open(path.toStdString());
            db.begin(true);
            version = 0;
        }
        if (version != kVersion)
        {
            DatabaseMigration::onUpgrade(db, version, kVersion, outcome.effects);
            // user_version is stored in the file and rolls back with the transaction, so a failed
            // step leaves the old number and the next open tries the upgrade again.
            db.execute("PRAGMA user_version = " + std::to_string(kVersion));
        }
        db.commit();
    }
    catch (...)
    {
        db.rollback();
        throw;
    }
}

// Opens no transaction itself; deleteTablesAndSeed wraps it so that a failed seeding also brings
// the deleted rows back.
void DatabaseHandler::deleteTables(SqlConnection& db)
{
    // Referring rows go before the rows they refer to; pads and pad sounds
    // go with their kits.
    for (const char* table :
         {"users", "drum_kits", "samples", "parts", "sounds", "libraries", "difficulties",
          "chapter_part_tag_mappings", "chapter_part_tags", "chapter_parts", "chapters", "courses"})
        db.execute(std::string("DELETE FROM ") + table);
}

void DatabaseHandler::deleteTablesAndSeed(SqlConnection& db)
{
    db.transaction(
        [&db]
        {
            deleteTables(db);
            DatabaseSeeder::seedDatabase(db);
        });
}

QFuture<void> DatabaseHandler::deleteTablesAndSeed()
{
    return m_worker.submit<void>([](SqlConnection& db) { deleteTablesAndSeed(db); });
}

QFuture<void> DatabaseHandler::setupDatabase()
{
    const QString path = filePath();
    const QString backupPath = newerVersionBackupPath();
    // SQLite does not create missing folders, so this comes before the open.
    makeOwnerOnlyFolder(m_folder);

    QFuture<OpenOutcome> opened = m_worker.submit<OpenOutcome>(
        [path, backupPath](SqlConnection& db)
        {
            OpenOutcome outcome;
            try
            {
                openVersioned(db, path, backupPath, outcome);
                // The kit query below would fail without this table, so a file that lacks it runs
                // the steps from 0, whatever its version number says.
                if (!tableExists(db, "drum_kits"))
                    db.transaction([&] { DatabaseMigration::onUpgrade(db, 0, kVersion, outcome.effects); });
                if (db.query("SELECT id FROM drum_kits LIMIT 1").empty())
                {
                    deleteTablesAndSeed(db);
                    outcome.reset = true;
                }
            }
            catch (...)
            {
                outcome.error = std::current_exception();
                db.close();
            }
            return outcome;
        });

    // Shared because the token callback may finish the promise after the continuation has
    // returned.
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    QFuture<void> result = done->future();
    opened.then(this,
                [this, done](const OpenOutcome& outcome)
                {
                    // Done before the error check: the migration may have been committed before a
                    // later failure, and then its steps would not run again.
                    if (outcome.effects.triedConnectingInOnboarding)
                        m_preferences.setBool(kTriedConnectingInOnboarding, true);
                    if (outcome.error)
                    {
                        done->setException(outcome.error);
                        done->finish();
                        return;
                    }
                    if (!outcome.reset)
                    {
                        done->finish();
                        return;
                    }
                    // A database without kits was reset: the user is a signed-out guest.
                    m_preferences.clear();
                    m_credentials.remove(CredentialStore::kTokenEntry,
                                         [done](bool ok)
                                         {
                                             // A failed removal is only logged, and setup still
                                             // completes because the database itself is ready.
                                             if (!ok)
                                                 qCWarning(lcDatabase)
                                                     << "Could not remove the stored sign-in tokens";
                                             done->finish();
                                         });
                });
    return result;
}

} // namespace kadenzo
