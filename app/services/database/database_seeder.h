#pragma once

namespace kadenzo
{

class SqlConnection;

// Fills the seven built-in kit tables with the data that ships with the app.
// Runs on the SQL worker, inside the caller's transaction.
class DatabaseSeeder
{
public:
    // One multi-row INSERT per table: libraries, drum kits, sounds, pads, pad
    // sounds, parts, samples. The tables must be empty.
    static void seedDatabase(SqlConnection& connection);
    // Deletes every row of the seven tables (no user row may point at a kit).
    static void deleteSeededData(SqlConnection& connection);
};

} // namespace kadenzo
