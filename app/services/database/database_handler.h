#pragma once

#include "services/database/sql_worker.h"

#include <QObject>
#include <QString>

namespace kadenzo
{

class CredentialStore;
class Preferences;

// Owns the app's one local database: the file, its schema version and the
// SQL worker that every data-access service runs its statements on.
class DatabaseHandler : public QObject
{
    Q_OBJECT
public:
    static constexpr int kVersion = 26;
    static inline const QString kFileName = QStringLiteral("volantix_database.db");

    // `folder` holds the database file (the app-data folder in the app,
    // a temporary folder in tests).
    DatabaseHandler(const QString& folder, Preferences& preferences, CredentialStore& credentials,
                    QObject* parent = nullptr);
    static QString defaultFolder();

    QString filePath() const;
    // Where a file from a newer build is moved aside to (with its -journal,
    // -wal and -shm files); one name, a later move replaces it.
    QString newerVersionBackupPath() const;

    // Opens the file, creates or migrates it to version kVersion, and when it
    // holds no drum kits empties it, seeds it and clears every preference and
    // the stored sign-in tokens. Completes on the caller's thread; fails with
    // the SQL error of a failed migration (which is then rolled back).
    QFuture<void> setupDatabase();

    // Empties the user, course and built-in kit tables and seeds the kit
    // data again, as one transaction in one job: either all of it happens or
    // none. Tooltips, assignments and failed requests keep their rows.
    QFuture<void> deleteTablesAndSeed();

    // The open database: jobs submitted here run on the SQL worker in the
    // order they were submitted.
    SqlWorker& database() { return m_worker; }

    // Worker-side building blocks.
    static void deleteTables(SqlConnection& connection);
    static void deleteTablesAndSeed(SqlConnection& connection);

private:
    struct OpenOutcome;
    static void openVersioned(SqlConnection& connection, const QString& path, const QString& backupPath,
                              OpenOutcome& outcome);
    static void moveAside(const QString& path, const QString& backupPath);

    QString m_folder;
    Preferences& m_preferences;
    CredentialStore& m_credentials;
    SqlWorker m_worker;
};

} // namespace kadenzo
