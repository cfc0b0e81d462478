#pragma once

namespace kadenzo
{

class SqlConnection;

// What a migration changed outside the database; the caller applies it on
// the UI thread once the worker is done.
struct MigrationEffects
{
    bool triedConnectingInOnboarding = false; // step 14 ran
};

// The schema steps that lead from any earlier version to the current one.
class DatabaseMigration
{
public:
    // Runs every step N with oldVersion < N in ascending order, on the
    // caller's transaction. newVersion is not consulted.
    static void onUpgrade(SqlConnection& connection, int oldVersion, int newVersion,
                          MigrationEffects& effects);

private:
    static void keepKitChoiceAcrossReseed(SqlConnection& connection);
};

} // namespace kadenzo
