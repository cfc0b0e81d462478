/*
 * Runs SQL on one SQLite connection and reports failures as SqlError. execute and query share one
 * path: handle checks that the database is open, the statement is prepared, bindAll fills its
 * parameters, and stepping runs it to the end. open must come first and replaces any connection
 * already held. begin and commit are plain statements sent through execute, while rollback goes
 * straight to SQLite so that it cannot throw.
 */
#include "services/database/sql_connection.h"

#include "services/database/sql_error.h"
#include "services/storage/owner_only_file.h"

#include <QString>

#include <sqlite3.h>

namespace kadenzo
{

namespace
{

// Owns one prepared statement.
struct Statement
{
    sqlite3_stmt* stmt = nullptr;
    // Runs on a normal return and on a throw alike; finalizing a null statement does nothing.
    ~Statement() { sqlite3_finalize(stmt); }
};

void bindAll(sqlite3* db, sqlite3_stmt* stmt, const std::vector<SqlValue>& params)
{
    for (std::size_t i = 0; i < params.size(); ++i)
    {
        // SQLite numbers parameters from 1, so params[0] goes to index 1. More values than
        // placeholders fail with SQLITE_RANGE; placeholders left over read as NULL.
        const int index = static_cast<int>(i) + 1;
        const SqlValue& value = params[i];
        int rc = SQLITE_OK;
        if (std::holds_alternative<std::monostate>(value))
            rc = sqlite3_bind_null(stmt, index);
        else if (const auto* integer = std::get_if<std::int64_t>(&value))
            rc = sqlite3_bind_int64(stmt, index, *integer);
        else if (const auto* real = std::get_if<double>(&value))
            rc = sqlite3_bind_double(stmt, index, *real);
        else
        {
            // SQLITE_TRANSIENT makes SQLite copy the text during the call, so the bound string
            // need not outlive it.
            const std::string& text = std::get<std::string>(value);
            rc = sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK)
            throw SqlError(rc, sqlite3_errmsg(db));
    }
}

SqlValue columnValue(sqlite3_stmt* stmt, int column)
{
    switch (sqlite3_column_type(stmt, column))
    {
    case SQLITE_INTEGER:
        return static_cast<std::int64_t>(sqlite3_column_int64(stmt, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt, column);
    case SQLITE_NULL:
        return std::monostate{};
    default:
    {
        // Reached for TEXT and BLOB. The text is fetched before its size because fetching may
        // convert the value, and the byte count then describes the converted form.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
    }
    }
}

} // namespace

SqlConnection::~SqlConnection()
{
    close();
}

void SqlConnection::open(const std::string& path)
{
    close();
    // The file holds the user's profile: owner-only from its creation on.
    // SQLite gives its journal, WAL and shared-memory files the database
    // file's mode; those left by a program that ended are tightened too.
    if (path != ":memory:" && !path.empty() && path.rfind("file:", 0) != 0)
    {
        const QString file = QString::fromStdString(path);
        if (!makeOwnerOnlyFile(file))
            throw SqlError(SQLITE_CANTOPEN, "cannot make the database file private: " + path);
        for (const char* suffix : {"-journal", "-wal", "-shm"})
            restrictToOwner(file + QLatin1String(suffix));
    }
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK)
    {
        // SQLite can hand back a handle even when opening fails, and its message has to be copied
        // before the close frees it. The handle is null when there was no memory for one.
        const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        throw SqlError(rc, message);
    }
    m_db = db;
    m_path = path;
    // Another reader of the file (a backup, a tool, a test) holds its lock
    // for a moment; a write waits for it rather than failing at once.
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Outside any transaction, or SQLite ignores it.
    execute("PRAGMA foreign_keys = ON");
}

void SqlConnection::close()
{
    if (m_db)
    {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        m_path.clear();
    }
}

sqlite3* SqlConnection::handle() const
{
    if (!m_db)
        throw SqlError(SQLITE_MISUSE, "the database is not open");
    return m_db;
}

// Call this straight after the failing call, as a later SQLite call on the connection can replace
// the message.
void SqlConnection::fail(int code) const
{
    throw SqlError(code, sqlite3_errmsg(m_db));
}

int SqlConnection::execute(const std::string& sql, const std::vector<SqlValue>& params)
{
    sqlite3* db = handle();
    Statement statement;
    // Compiles only the first statement in `sql`; executeScript takes several.
    int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &statement.stmt, nullptr);
    if (rc != SQLITE_OK)
        fail(rc);
    bindAll(db, statement.stmt, params);
    while ((rc = sqlite3_step(statement.stmt)) == SQLITE_ROW)
    {
    }
    if (rc != SQLITE_DONE)
        fail(rc);
    // SQLite counts the latest INSERT, UPDATE or DELETE on the connection, so the result has
    // meaning only after one of those.
    return sqlite3_changes(db);
}

void SqlConnection::executeScript(const std::string& sql)
{
    sqlite3* db = handle();
    char* message = nullptr;
    // Stops at the first failing statement; the earlier ones stay in effect unless a transaction
    // around them is rolled back.
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK)
    {
        const std::string text = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        throw SqlError(rc, text);
    }
}

std::vector<SqlRow> SqlConnection::query(const std::string& sql, const std::vector<SqlValue>& params)
{
    sqlite3* db = handle();
    Statement statement;
    int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &statement.stmt, nullptr);
    if (rc != SQLITE_OK)
        fail(rc);
    bindAll(db, statement.stmt, params);
    std::vector<SqlRow> rows;
    const int columns = sqlite3_column_count(statement.stmt);
    while ((rc = sqlite3_step(statement.stmt)) == SQLITE_ROW)
    {
        SqlRow row;
        row.reserve(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c)
            row.emplace_back(sqlite3_column_name(statement.stmt, c), columnValue(statement.stmt, c));
        rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE)
        fail(rc);
    return rows;
}

std::int64_t SqlConnection::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(handle());
}

void SqlConnection::begin(bool exclusive)
{
    // Plain BEGIN takes no lock until the first read or write, EXCLUSIVE takes it at once. SQLite
    // refuses a BEGIN inside an open transaction, so transactions cannot be nested.
    execute(exclusive ? "BEGIN EXCLUSIVE" : "BEGIN");
}

void SqlConnection::commit()
{
    execute("COMMIT");
}

void SqlConnection::rollback() noexcept
{
    // SQLite ends the transaction itself after some errors; autocommit is then on again and
    // nothing is left to roll back.
    if (m_db && !sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

} // namespace kadenzo
