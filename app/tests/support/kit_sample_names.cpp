/*
 * Submits one job to the database that reads the drum kits and gathers each kit's sound files from
 * its library's sample list, then waits for the result.
 */
#include "support/kit_sample_names.h"

#include "services/database/database_handler.h"
#include "services/database/library_database_service.h"
#include "support/wait.h"

namespace kadenzo::test
{

std::map<std::int64_t, std::set<std::string>> kitSampleResourceNames(DatabaseHandler& handler)
{
    using Names = std::map<std::int64_t, std::set<std::string>>;
    return await(handler.database().submit<Names>(
        [](SqlConnection& db)
        {
            Names names;
            for (const SqlRow& kit : db.query("SELECT id, library_id FROM drum_kits"))
            {
                const auto kitId = std::get<std::int64_t>(kit[0].second);
                const auto libraryId = std::get<std::int64_t>(kit[1].second);
                // Creates the kit's entry before the loop, so a kit with an empty sample list
                // still appears, with an empty set.
                auto& set = names[kitId];
                for (const auto& entry : LibraryDatabaseService::sampleList(db, libraryId))
                    set.insert(entry.at("sound_file").get<std::string>());
            }
            return names;
        }));
}

} // namespace kadenzo::test
