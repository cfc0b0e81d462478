#pragma once

#include "services/database/database_handler.h"
#include "services/storage/memory_credential_store.h"
#include "services/storage/preferences.h"
#include "support/wait.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace kadenzo::test
{

// A database in a temporary folder with its own preferences file and an
// in-memory credential store.
class DatabaseFixture : public ::testing::Test
{
protected:
    DatabaseFixture();

    // Writes a database file before the handler opens it.
    void writeDatabaseFile(const std::string& script);
    // Opens the database as the app's start does; services made before the
    // first call keep working on the same handler.
    void setup();

    std::vector<SqlRow> query(const std::string& sql, const std::vector<SqlValue>& params = {});
    void execute(const std::string& sql, const std::vector<SqlValue>& params = {});
    std::int64_t count(const std::string& table);
    std::int64_t userVersion();

    QTemporaryDir m_dir;
    Preferences m_preferences;
    MemoryCredentialStore m_credentials;
    std::unique_ptr<DatabaseHandler> m_handler;
    bool m_started = false;
};

} // namespace kadenzo::test
