#pragma once

#include "services/database/sql_value.h"

#include <string>
#include <type_traits>
#include <vector>

struct sqlite3;

namespace kadenzo
{

// One SQLite connection through the C API. Every value from outside enters a
// statement as a bound parameter. Not thread-safe: it lives on the SQL worker.
class SqlConnection
{
public:
    // How long a statement waits for another connection's lock on the file.
    static constexpr int kBusyTimeoutMs = 5000;

    SqlConnection() = default;
    ~SqlConnection();
    SqlConnection(const SqlConnection&) = delete;
    SqlConnection& operator=(const SqlConnection&) = delete;

    // Opens (creating if needed) the file read-write, enables foreign keys and
    // waits up to kBusyTimeoutMs for a lock held elsewhere.
    void open(const std::string& path);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    const std::string& path() const { return m_path; }

    // Runs one statement; returns the number of rows it changed.
    int execute(const std::string& sql, const std::vector<SqlValue>& params = {});
    // Runs statements without parameters, separated by ';'.
    void executeScript(const std::string& sql);
    std::vector<SqlRow> query(const std::string& sql, const std::vector<SqlValue>& params = {});
    std::int64_t lastInsertRowId() const;

    // BEGIN/COMMIT/ROLLBACK; rollback never throws.
    void begin(bool exclusive = false);
    void commit();
    void rollback() noexcept;

    // Runs `body` in one transaction: commits when it returns, rolls back and
    // rethrows when it throws.
    template <typename Body> auto transaction(Body&& body, bool exclusive = false)
    {
        begin(exclusive);
        try
        {
            if constexpr (std::is_void_v<decltype(body())>)
            {
                body();
                commit();
            }
            else
            {
                auto result = body();
                commit();
                return result;
            }
        }
        catch (...)
        {
            rollback();
            throw;
        }
    }

private:
    sqlite3* handle() const;
    [[noreturn]] void fail(int code) const;

    sqlite3* m_db = nullptr;
    std::string m_path;
};

} // namespace kadenzo
