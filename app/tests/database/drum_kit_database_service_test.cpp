/*
 * Tests how the selected kit is found and what is built from it: the JSON layout for the native
 * engine, the list of pad items and the samples of the kit's library. The kit and library services
 * share one handler and one preferences object, so a change to the user row, the preference or a
 * kit's settings shows in both. Expected values come from the seed, which makes these tests depend
 * on its ids and order. Settings are changed through updateDrumKitSetting and checked through the
 * layout or the raw table.
 */
#include "database/database_fixture.h"

#include "services/database/drum_kit_database_service.h"
#include "services/database/library_database_service.h"

namespace kadenzo::test
{
namespace
{

// The seeded Standard kit as the native engine receives it.
const char* const kStandardRightHanded =
    R"([{"id":1,"pitch":0.0,"yaw":-25.0,"type":"Foot","cc_pitch":4.0,"name":"HiHat Pedal","note_normal":44,)"
    R"("color":"#FF00FE90","left_handed":0,"use_hi_hat_gesture":0,"use_snare_gesture":1,"use_ride_gesture":0},)"
    R"({"id":2,"pitch":0.0,"yaw":0.0,"type":"Foot","cc_pitch":0.0,"name":"Kick","note_normal":36,)"
    R"("color":"#FFFF027C","left_handed":0,"use_hi_hat_gesture":0,"use_snare_gesture":1,"use_ride_gesture":0},)"
    R"({"id":3,"pitch":15.0,"yaw":-50.0,"type":"HandRow1","cc_pitch":0.0,"name":"HiHat","note_normal":42,)"
    R"("color":"#FF00FE90","left_handed":0,"use_hi_hat_gesture":0,"use_snare_gesture":1,"use_ride_gesture":0},)"
    R"({"id":4,"pitch":0.0,"yaw":0.0,"type":"HandRow1","cc_pitch":0.0,"name":"Snare","note_normal":38,)"
    R"("color":"#FF6B86F5","left_handed":0,"use_hi_hat_gesture":0,"use_snare_gesture":1,"use_ride_gesture":0,)"
    R"("note_left":37},)"
    R"({"id":5,"pitch":-5.0,"yaw":50.0,"type":"HandRow1","cc_pitch":0.0,"name":"Low Floor Tom","note_normal":41,)"
    R"("color":"#FF7330F3","left_handed":0,"use_hi_hat_gesture":0,"use_snare_gesture":1,"use_ride_gesture":0},)"
    R"({"id":6,"pitch":65.0,"yaw":-30.0,"type":"HandRow2","cc_pitch":0.0,"name":"Crash 1","note_normal":49,)"
    R"("color":"#FF00FFFD","left_handed":0,"use_hi_hat_gesture":0,"use_snare_gesture":1,"use_ride_gesture":0},)"
    R"({"id":7,"pitch":45.0,"yaw":0.0,"type":"HandRow2","cc_pitch":0.0,"name":"Hi Tom","note_normal":50,)"
    R"("color":"#FF007E7E","left_handed":0,"use_hi_hat_gesture":0,"use_snare_gesture":1,"use_ride_gesture":0},)"
    R"({"id":8,"pitch":45.0,"yaw":30.0,"type":"HandRow2","cc_pitch":0.0,"name":"Low Tom","note_normal":45,)"
    R"("color":"#FFFF7933","left_handed":0,"use_hi_hat_gesture":0,"use_snare_gesture":1,"use_ride_gesture":0},)"
    R"({"id":9,"pitch":55.0,"yaw":60.0,"type":"HandRow2","cc_pitch":0.0,"name":"Ride","note_normal":51,)"
    R"("color":"#FF0033F3","left_handed":0,"use_hi_hat_gesture":0,"use_snare_gesture":1,"use_ride_gesture":0}])";

// The same pads mirrored: yaw changes its sign and left_handed is 1, while pitch, notes and order
// stay. Pad 1 goes from -25.0 to 25.0. A yaw of zero becomes -0.0, which matters because the
// layouts are compared as text.
const char* const kStandardLeftHanded =
    R"([{"id":1,"pitch":0.0,"yaw":25.0,"type":"Foot","cc_pitch":4.0,"name":"HiHat Pedal","note_normal":44,)"
    R"("color":"#FF00FE90","left_handed":1,"use_hi_hat_gesture":0,"use_snare_gesture":1,"use_ride_gesture":0},)"
    R"({"id":2,"pitch":0.0,"yaw":-0.0,"type":"Foot","cc_pitch":0.0,"name":"Kick","note_normal":36,)"
    R"("color":"#FFFF027C","left_handed":1,"use_hi_hat_gesture":0,"use_snare_gesture":1,"use_ride_gesture":0},)"
    R"({"id":3,"pitch":15.0,"yaw":50.0,"type":"HandRow1","cc_pitch":0.0,"name":"HiHat","note_normal":42,)"
    R"("color":"#FF00FE90","left_handed":1,"use_hi_hat_gesture":0,"use_snare_gesture":1,"use_ride_gesture":0},)"
    R"({"id":4,"pitch":0.0,"yaw":-0.0,"type":"HandRow1","cc_pitch":0.0,"name":"Snare","note_normal":38,)"
    R"("color":"#FF6B86F5","left_handed":1,"use_hi_hat_gesture":0,"use_snare_gesture":1,"use_ride_gesture":0,)"
    R"("note_left":37},)"
    R"({"id":5,"pitch":-5.0,"yaw":-50.0,"type":"HandRow1","cc_pitch":0.0,"name":"Low Floor Tom","note_normal":41,)"
    R"("color":"#FF7330F3","left_handed":1,"use_hi_hat_gesture":0,"use_snare_gesture":1,"use_ride_gesture":0},)"
    R"({"id":6,"pitch":65.0,"yaw":30.0,"type":"HandRow2","cc_pitch":0.0,"name":"Crash 1","note_normal":49,)"
    R"("color":"#FF00FFFD","left_handed":1,"use_hi_hat_gesture":0,"use_snare_gesture":1,"use_ride_gesture":0},)"
    R"({"id":7,"pitch":45.0,"yaw":-0.0,"type":"HandRow2","cc_pitch":0.0,"name":"Hi Tom","note_normal":50,)"
    R"("color":"#FF007E7E","left_handed":1,"use_hi_hat_gesture":0,"use_snare_gesture":1,"use_ride_gesture":0},)"
    R"({"id":8,"pitch":45.0,"yaw":-30.0,"type":"HandRow2","cc_pitch":0.0,"name":"Low Tom","note_normal":45,)"
    R"("color":"#FFFF7933","left_handed":1,"use_hi_hat_gesture":0,"use_snare_gesture":1,"use_ride_gesture":0},)"
    R"({"id":9,"pitch":55.0,"yaw":-60.0,"type":"HandRow2","cc_pitch":0.0,"name":"Ride","note_normal":51,)"
    R"("color":"#FF0033F3","left_handed":1,"use_hi_hat_gesture":0,"use_snare_gesture":1,"use_ride_gesture":0}])";

class DrumKitDatabaseServiceTest : public DatabaseFixture
{
protected:
    void SetUp() override { setup(); }

    // For tests that look at single entries; the exact text is compared elsewhere.
    nlohmann::json layout()
    {
        return nlohmann::json::parse(await(m_kits.getSelectedDrumKit()).toStdString());
    }
    // Turns the whole table into one string, so a comparison before and after notices a change in
    // any column of any kit.
    std::string kitTable()
    {
        std::string dump;
        for (const SqlRow& row : query("SELECT * FROM drum_kits ORDER BY id"))
            dump += sqlRowToJsonText(row);
        return dump;
    }
    // Writes a row as "column=value;" pairs. It also serves as the message of failed checks.
    static std::string sqlRowToJsonText(const SqlRow& row)
    {
        std::string text;
        for (const auto& [column, value] : row)
            text += column + "=" +
                    std::visit(
                        [](const auto& v) -> std::string
                        {
                            // std::to_string accepts neither the empty state, which stands for
                            // NULL, nor a string, so both need branches that are settled at
                            // compile time.
                            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::monostate>)
                                return "NULL";
                            else if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>)
                                return v;
                            else
                                return std::to_string(v);
                        },
                        value) +
                    ";";
        return text + "\n";
    }

    // Both services take the same handler and preferences, so they have to agree on which kit is
    // selected.
    DrumKitDatabaseService m_kits{*m_handler, m_preferences};
    LibraryDatabaseService m_library{*m_handler, m_preferences};
};

TEST_F(DrumKitDatabaseServiceTest, ListsTheKitsInPresetOrderAndTheirRowsRoundTrip)
{
    // Kit 1 would come first by id as well as by its original preset. Moving it to 9 makes the two
    // orders differ.
    execute("UPDATE drum_kits SET preset_id = 9 WHERE id = 1");
    const auto kits = await(m_kits.getDrumKits());

    ASSERT_EQ(kits.size(), 5u);
    std::vector<QString> names;
    for (const DrumKit& kit : kits)
        names.push_back(kit.name);
    // Standard is last now, so the list follows preset_id and not the id.
    EXPECT_EQ(names, (std::vector<QString>{"Groove", "Rock", "Metal", "Jazz", "Standard"}));
    const DrumKit& jazz = kits[3];
    EXPECT_EQ(jazz.id, 5);
    EXPECT_EQ(jazz.volantixVersion, "VOLANTIX_V1");
    EXPECT_EQ(jazz.libraryId, 2);
    EXPECT_EQ(jazz.useSnareGesture, 1);
    // The stored time is UTC with milliseconds; reading it as local time would shift it by the
    // zone's offset.
    EXPECT_EQ(jazz.accessed, QDateTime(QDate(2022, 12, 5), QTime(9, 38, 58, 563), Qt::UTC));
    // Compared as text to fix the order of the keys and the date format with three decimals and a
    // Z.
    EXPECT_EQ(jazz.toJson().dump(),
              R"({"id":5,"volantix_version":"VOLANTIX_V1","name":"Jazz","preset_id":5,"backend_id":5,)"
              R"("use_hi_hat_gesture":0,"use_snare_gesture":1,"use_ride_gesture":0,"left_handed":0,)"
              R"("created":"2021-08-05T11:47:59.377Z","updated":"2021-08-05T11:48:10.956Z",)"
              R"("accessed":"2022-12-05T09:38:58.563Z","library_id":2})");
    EXPECT_EQ(DrumKit::fromJson(jazz.toJson()).toJson(), jazz.toJson());
    // The translated name depends on the language passed in, while name itself keeps the stored
    // value.
    EXPECT_EQ(jazz.getTranslatedName(QStringLiteral("ja")), QStringLiteral("ジャズ"));
    EXPECT_EQ(jazz.getTranslatedName(QStringLiteral("de")), QStringLiteral("Jazz"));

    // One numeric and one date field. "soon" has the wrong type for the first and is no valid date
    // for the second; erasing the key then tests a missing value.
    for (const char* broken : {"preset_id", "created"})
    {
        auto json = jazz.toJson();
        json[broken] = "soon";
        EXPECT_THROW(DrumKit::fromJson(json), std::invalid_argument) << broken;
        json.erase(broken);
        EXPECT_THROW(DrumKit::fromJson(json), std::invalid_argument) << broken;
    }
}

TEST_F(DrumKitDatabaseServiceTest, StandardKitLayoutRightAndLeftHanded)
{
    // There is neither a user nor a preference yet, so this is the fallback, kit 1.
    EXPECT_EQ(await(m_kits.getSelectedDrumKit()).toStdString(), kStandardRightHanded);

    // The first argument maps settings to their new values, the second lists the ids of the kits
    // to change.
    await(m_kits.updateDrumKitSetting({{DrumKitSettingType::handedness, true}}, {1}));
    EXPECT_EQ(await(m_kits.getSelectedDrumKit()).toStdString(), kStandardLeftHanded);
}

TEST_F(DrumKitDatabaseServiceTest, GestureSwitchesDecideTheSecondNote)
{
    struct Case
    {
        // One switch, the value to set, the pad it affects and the second note expected there, or
        // none if the key must be absent.
        DrumKitSettingType setting;
        bool on;
        int pad;
        std::optional<int> noteLeft;
    };
    // The cases build on each other, since every update stays in the database. Hi-hat and ride
    // start off and are switched on first; the snare gesture starts on in the seed, so it is
    // switched off first and then restored.
    const Case cases[] = {
        {DrumKitSettingType::hiHatGesture, true, 3, 46},
        {DrumKitSettingType::hiHatGesture, false, 3, std::nullopt},
        {DrumKitSettingType::rideGesture, true, 9, 53},
        {DrumKitSettingType::rideGesture, false, 9, std::nullopt},
        {DrumKitSettingType::snareGesture, false, 4, std::nullopt},
        {DrumKitSettingType::snareGesture, true, 4, 37},
    };
    for (const Case& c : cases)
    {
        await(m_kits.updateDrumKitSetting({{c.setting, c.on}}, {1}));
        for (const auto& entry : layout())
        {
            // Other pads are skipped: the snare, for example, keeps its own second note while the
            // hi-hat is being tested.
            if (entry.at("id") != c.pad)
                continue;
            // The default of -1 turns a missing key into a failed comparison instead of an
            // exception.
            if (c.noteLeft)
                EXPECT_EQ(entry.value("note_left", -1), *c.noteLeft) << "pad " << c.pad;
            else
                EXPECT_FALSE(entry.contains("note_left")) << "pad " << c.pad;
        }
    }
}

TEST_F(DrumKitDatabaseServiceTest, SelectedKitComesFromTheUserThenThePreferenceThenKit1)
{
    // The pad ids identify the kit in use, because every kit has its own range: 1 to 9 for
    // Standard, 101 to 109 for Jazz.
    auto padIds = [this]
    {
        std::vector<int> ids;
        for (const auto& entry : layout())
            ids.push_back(entry.at("id").get<int>());
        return ids;
    };
    const std::vector<int> standard = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const std::vector<int> jazz = {101, 102, 103, 104, 105, 106, 107, 108, 109};

    EXPECT_EQ(padIds(), standard);
    EXPECT_EQ(await(m_kits.getSelectedDrumKitBackendId()), 1);

    // A user without a kit does not end the search: the preference is asked next and gives kit 5.
    execute("INSERT INTO users (id, name, selected_drum_kit_id) VALUES (1, 'Ann', NULL)");
    m_preferences.setInt(QStringLiteral("selectedDrumKit"), 5);
    EXPECT_EQ(padIds(), jazz);
    // The item list has to follow the same choice as the layout.
    EXPECT_EQ(await(m_kits.getDrumKitItems()).front().id, 101);
    const auto samples = nlohmann::json::parse(await(m_library.getSelectedLibrarySounds()).toStdString());
    EXPECT_EQ(samples.size(), 200u);
    // Searching backwards from position 0 finds the text only at the very start, which makes this
    // a test for the prefix. The seeded paths begin with "Jazz/", whereas the names handed out
    // begin with "Jazz_".
    for (const auto& sample : samples)
        EXPECT_EQ(sample.at("sound_file").get<std::string>().rfind("Jazz_", 0), 0u) << sample;

    // The preference still says 5, so getting 3 shows that the user's own choice goes first.
    execute("UPDATE users SET selected_drum_kit_id = 3");
    EXPECT_EQ(await(m_kits.getSelectedDrumKitBackendId()), 3);
    EXPECT_EQ(padIds().front(), 401);
}

TEST_F(DrumKitDatabaseServiceTest, UnknownKitGivesEmptyLayoutAndTheStandardSamples)
{
    // No seeded kit has this id, as after a preference that outlived its kit.
    m_preferences.setInt(QStringLiteral("selectedDrumKit"), 42);

    // A valid, empty JSON array, so the receiver can still parse it.
    EXPECT_EQ(await(m_kits.getSelectedDrumKit()), QStringLiteral("[]"));
    EXPECT_TRUE(await(m_kits.getDrumKitItems()).empty());
    // A single id has no empty form to return, so this call reports the unknown kit by throwing.
    EXPECT_THROW(await(m_kits.getSelectedDrumKitBackendId()), std::exception);
    const auto samples = nlohmann::json::parse(await(m_library.getSelectedLibrarySounds()).toStdString());
    // The sample list does not come back empty: it falls back to library 1, which has 244 entries.
    EXPECT_EQ(samples.size(), 244u);
    EXPECT_EQ(samples.front().at("library_id"), 1);
}

TEST_F(DrumKitDatabaseServiceTest, KitItemsListEverySoundOfEveryPad)
{
    const auto items = await(m_kits.getDrumKitItems());

    // The layout has nine entries for the same kit. The items are more because a pad appears once
    // for each of its sounds, and because stands are listed too.
    ASSERT_EQ(items.size(), 17u);
    std::vector<QString> hiHat;
    for (const DrumKitItem& item : items)
        if (item.id == 3)
            hiHat.push_back(item.name);
    // One pad, three sounds: the layout shows at most two of them, as the normal and the second
    // note.
    EXPECT_EQ(hiHat, (std::vector<QString>{"HiHat", "HiHat Open", "HiHat Semi Open"}));
    // A stand is drawn but not played. It has note 0 and does not occur in the layout.
    const DrumKitItem& stand = items.back();
    EXPECT_EQ(stand.id, 54);
    EXPECT_EQ(stand.name, "Crash 1 Stand Placeholder");
    EXPECT_EQ(stand.midiNote, 0);
    EXPECT_EQ(stand.type, "Foot");
    EXPECT_DOUBLE_EQ(stand.screenX, 0.203);
    EXPECT_DOUBLE_EQ(stand.screenY, 0.204);
    EXPECT_EQ(stand.zIndex, 3);
    EXPECT_EQ(stand.imageFile, "SampleLibraries/Standard/Crash_1_Stand/image.png");
}

TEST_F(DrumKitDatabaseServiceTest, UpdateDrumKitSettingWritesOnlyTheListedKits)
{
    const std::string before = kitTable();
    // An empty list of kits means none, not all: the table must be exactly as before.
    await(m_kits.updateDrumKitSetting({{DrumKitSettingType::handedness, true}}, {}));
    EXPECT_EQ(kitTable(), before);

    // Two settings in one call, with opposite values, so that mixing up the columns would show.
    await(m_kits.updateDrumKitSetting(
        {{DrumKitSettingType::handedness, true}, {DrumKitSettingType::snareGesture, false}}, {1, 2}));
    const auto rows = query("SELECT id, left_handed, use_snare_gesture FROM drum_kits ORDER BY id");
    for (const SqlRow& row : rows)
    {
        // Kits 1 and 2 were listed; 3, 4 and 5 have to keep their seeded values.
        const bool listed = std::get<std::int64_t>(row[0].second) <= 2;
        EXPECT_EQ(row[1].second, SqlValue(std::int64_t{listed ? 1 : 0})) << sqlRowToJsonText(row);
        // Reversed compared with the line above: the snare gesture is on in the seed and was
        // switched off for the listed kits.
        EXPECT_EQ(row[2].second, SqlValue(std::int64_t{listed ? 0 : 1})) << sqlRowToJsonText(row);
    }
}

} // namespace
} // namespace kadenzo::test
