/*
 * Gives a test its own database handler on a temporary folder and runs SQL on it as if it were
 * synchronous. Statements are submitted to the handler's database as tasks and awaited, so setup()
 * has to come before the first of them.
 */
#include "database/database_fixture.h"

namespace kadenzo::test
{

DatabaseFixture::DatabaseFixture() : m_preferences(m_dir.filePath(QStringLiteral("preferences.ini")))
{
    m_handler = std::make_unique<DatabaseHandler>(m_dir.path(), m_preferences, m_credentials);
}

void DatabaseFixture::writeDatabaseFile(const std::string& script)
{
    // A separate connection, so the file can be filled while the handler has not opened it yet.
    SqlConnection connection;
    connection.open(m_handler->filePath().toStdString());
    connection.executeScript(script);
}

void DatabaseFixture::setup()
{
    // A second set-up is a new start of the app: a new handler on the same file.
    if (m_started)
        m_handler = std::make_unique<DatabaseHandler>(m_dir.path(), m_preferences, m_credentials);
    m_started = true;
    await(m_handler->setupDatabase());
}

std::vector<SqlRow> DatabaseFixture::query(const std::string& sql, const std::vector<SqlValue>& params)
{
    // The task holds its own copies of the SQL and the parameters and depends on no reference to
    // the caller's arguments.
    return await(m_handler->database().submit<std::vector<SqlRow>>([sql, params](SqlConnection& db)
                                                                   { return db.query(sql, params); }));
}

void DatabaseFixture::execute(const std::string& sql, const std::vector<SqlValue>& params)
{
    await(m_handler->database().submit<void>([sql, params](SqlConnection& db) { db.execute(sql, params); }));
}

std::int64_t DatabaseFixture::count(const std::string& table)
{
    // The argument is pasted in after FROM, so callers may append a condition, as in "users WHERE
    // id = 1".
    return std::get<std::int64_t>(query("SELECT count(*) FROM " + table).front().front().second);
}

std::int64_t DatabaseFixture::userVersion()
{
    return std::get<std::int64_t>(query("PRAGMA user_version").front().front().second);
}

} // namespace kadenzo::test
