#pragma once

#include "models/classes/drum_kit_item.h"
#include "models/database/drum_kit.h"
#include "models/enums/drum_kit_setting_type.h"

#include <QFuture>
#include <QString>

#include <map>
#include <vector>

namespace kadenzo
{

class DatabaseHandler;
class Preferences;

// Reads the built-in kits and the selected kit's pads, and writes a kit's
// playing switches. The selected kit is the users row's kit, else the
// preference "selectedDrumKit", else kit 1.
class DrumKitDatabaseService
{
public:
    DrumKitDatabaseService(DatabaseHandler& handler, Preferences& preferences);

    // Every kit, in preset order.
    QFuture<std::vector<DrumKit>> getDrumKits();
    // The selected kit's pads for the kit view: one item per pad sound,
    // ordered by pad id and sound id.
    QFuture<std::vector<DrumKitItem>> getDrumKitItems();
    // The selected kit's layout for the native engine: a compact JSON array.
    QFuture<QString> getSelectedDrumKit();
    // Fails when the selected kit does not exist.
    QFuture<std::int64_t> getSelectedDrumKitBackendId();
    // Writes each switch into every kit whose id is listed.
    QFuture<void> updateDrumKitSetting(const std::map<DrumKitSettingType, bool>& settings,
                                       const std::vector<std::int64_t>& kitIds);

private:
    std::int64_t selectedKitFallback() const;

    DatabaseHandler& m_handler;
    Preferences& m_preferences;
};

} // namespace kadenzo
