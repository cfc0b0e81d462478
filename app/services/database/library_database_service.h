#pragma once

#include <QFuture>
#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>

namespace kadenzo
{

class DatabaseHandler;
class Preferences;
class SqlConnection;

// Reads which drum samples the native engine loads for the selected kit.
class LibraryDatabaseService
{
public:
    LibraryDatabaseService(DatabaseHandler& handler, Preferences& preferences);

    // The selected kit's sample list: a compact JSON array of
    // {"id", "velocity_min", "velocity_max", "sound_file", "library_id",
    // "midi_note"}, "sound_file" holding the embedded sample's resource name.
    QFuture<QString> getSelectedLibrarySounds();

    // Worker side: the sample list of a kit whose library is `kitLibraryId`.
    // Only the Standard and Jazz libraries have samples; the others borrow
    // the Standard ones.
    static nlohmann::ordered_json sampleList(SqlConnection& connection, std::int64_t kitLibraryId);

private:
    DatabaseHandler& m_handler;
    Preferences& m_preferences;
};

} // namespace kadenzo
