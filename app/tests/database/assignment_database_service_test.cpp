/*
 * Runs AssignmentDatabaseService against a real SQLite file in which preset rows of kit models and
 * a device's own rows share the assignments table, told apart by is_preset. Tests fill it with
 * insertElectronicDrumKits for presets and insertAssignments for learned notes, copy a preset to a
 * device with savePreset, and read the outcome back with fetchAssignments. Both ways of writing a
 * device's rows replace what that device had, so most checks compare row counts before and after.
 * Triggers and raw SQL set up the states the service would not produce itself.
 */
#include "database/database_fixture.h"

#include "services/database/assignment_database_service.h"
#include "services/database/sql_error.h"

namespace kadenzo::test
{
namespace
{

// The note doubles as the response's id, so presets with equal notes also share an id. The test of
// distinct names relies on such rows staying separate.
ElectronicDrumKitResponse preset(const char* device, const char* manufacturer, int part, int note)
{
    return ElectronicDrumKitResponse::fromJson({{"id", note},
                                                {"deviceName", device},
                                                {"manufacturerName", manufacturer},
                                                {"assignmentPartId", part},
                                                {"midiNote", note}});
}

class AssignmentDatabaseServiceTest : public DatabaseFixture
{
protected:
    void SetUp() override { setup(); }

    // Passing false asks for the rows with is_preset 0, both learned ones and copies of a preset.
    std::vector<Assignment> userRows(const QString& device)
    {
        return await(m_assignments.fetchAssignments(device, false));
    }

    // Eight preset rows of one kit model and five learned rows of a device.
    void storePresetAndLearnedRows()
    {
        std::vector<ElectronicDrumKitResponse> presets;
        // Parts 0 to 7 get notes 36 to 43, so a row can be recognised by its note alone.
        for (int i = 0; i < 8; ++i)
            presets.push_back(preset("TD-07", "Kitmaker", i, 36 + i));
        await(m_assignments.insertElectronicDrumKits(presets));
        // Five rows against the eight presets: the size of a result tells which set a device
        // holds.
        await(m_assignments.insertAssignments({{AssignmentType::kick, {36, 35, 34, 33, 32}}}, "USB MIDI"));
    }

    // Built before SetUp runs, on the handler made by the fixture's constructor. The first setup()
    // keeps that handler but a second one replaces it, so the tests here leave set-up to SetUp.
    AssignmentDatabaseService m_assignments{*m_handler};
};

TEST_F(AssignmentDatabaseServiceTest, NativeJsonHasTheSevenKeysInOrderWithNulls)
{
    // Rows returned for learned notes carry no id, whereas those from savePreset do. Both kinds go
    // into the JSON below, so null and filled values are covered together.
    const auto learned = await(m_assignments.insertAssignments({{AssignmentType::snare, {38}}}, "USB MIDI"));
    await(m_assignments.insertElectronicDrumKits({preset("TD-07", "Kitmaker", 12, 36)}));
    const auto copied = await(m_assignments.savePreset("TD-07", "TD-07 MIDI 1"));
    ASSERT_EQ(copied.size(), 1u);

    // Compared as text, not as parsed JSON, because the order of the keys and the 0 for is_preset
    // are part of what is checked.
    EXPECT_EQ(
        Assignment::listToJson({learned.front(), copied.front()}),
        R"([{"id":null,"device_name":"USB MIDI","manufacturer_name":null,"original_preset_name":null,)"
        R"("assignment_part_id":11,"midi_note":38,"is_preset":0},)"
        R"({"id":)" +
            std::to_string(*copied.front().id) +
            R"(,"device_name":"TD-07 MIDI 1","manufacturer_name":"Kitmaker","original_preset_name":"TD-07",)"
            R"("assignment_part_id":12,"midi_note":36,"is_preset":0}])");
    EXPECT_EQ(Assignment::fromJson(copied.front().toJson()).toJson(), copied.front().toJson());
    // The keys left out include assignment_part_id: such a row must be refused, not given a
    // default part.
    EXPECT_THROW(Assignment::fromJson({{"device_name", "x"}, {"midi_note", 36}, {"is_preset", 0}}),
                 std::invalid_argument);
}

TEST_F(AssignmentDatabaseServiceTest, SavePresetReplacesTheDevicesRowsWithCopies)
{
    storePresetAndLearnedRows();
    const auto presetRows = await(m_assignments.fetchAssignments("TD-07", true));

    // The device holds five learned rows at this point; they have to disappear, not be joined by
    // the copies.
    const auto copies = await(m_assignments.savePreset("TD-07", "USB MIDI"));

    ASSERT_EQ(copies.size(), 8u);
    const auto stored = userRows("USB MIDI");
    ASSERT_EQ(stored.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i)
    {
        // toJson includes the id, so the returned copies must carry the ids that were really
        // stored.
        EXPECT_EQ(stored[i].toJson(), copies[i].toJson());
        EXPECT_EQ(copies[i].originalPresetName, QStringLiteral("TD-07"));
        EXPECT_EQ(copies[i].manufacturerName, QStringLiteral("Kitmaker"));
        EXPECT_EQ(copies[i].midiNote, presetRows[i].midiNote);
        EXPECT_EQ(copies[i].isPreset, 0);
        // Ids above the last preset's show that new rows were inserted and the presets were not
        // relabelled.
        EXPECT_GT(*copies[i].id, *presetRows.back().id);
    }
    EXPECT_EQ(await(m_assignments.fetchAssignments("TD-07", true)).size(), 8u);

    // An unknown preset still replaces: nothing is copied, yet the eight rows from before are
    // removed.
    EXPECT_TRUE(await(m_assignments.savePreset("No such kit", "USB MIDI")).empty());
    EXPECT_TRUE(userRows("USB MIDI").empty());
}

TEST_F(AssignmentDatabaseServiceTest, LearnedNotesAreStoredPerPartInOrder)
{
    // The ride has no notes and so adds no row: 2 + 1 + 0 gives the three rows expected below.
    const auto rows = await(m_assignments.insertAssignments(
        {{AssignmentType::kick, {36, 35}}, {AssignmentType::snare, {38}}, {AssignmentType::ride, {}}},
        "USB MIDI"));

    std::vector<std::pair<std::int64_t, std::int64_t>> stored;
    for (const Assignment& row : userRows("USB MIDI"))
        stored.emplace_back(row.assignmentPartId, row.midiNote);
    // Kick is part 12 and snare part 11. The rows keep the order of the parts and of the notes
    // given, 36 before 35, and are not sorted by number.
    EXPECT_EQ(stored, (std::vector<std::pair<std::int64_t, std::int64_t>>{{12, 36}, {12, 35}, {11, 38}}));
    EXPECT_EQ(rows.size(), 3u);

    // A later call replaces the device's whole set, including parts it does not mention: three
    // rows become one.
    await(m_assignments.insertAssignments({{AssignmentType::hiHatPedal, {44}}}, "USB MIDI"));
    ASSERT_EQ(userRows("USB MIDI").size(), 1u);
    EXPECT_EQ(userRows("USB MIDI").front().assignmentPartId, 2);
}

TEST_F(AssignmentDatabaseServiceTest, ReplacingPresetsKeepsTheDevicesRows)
{
    storePresetAndLearnedRows();
    await(m_assignments.savePreset("TD-07", "TD-07 MIDI 1"));

    // An empty list is a full replacement too, and leaves no presets at all.
    EXPECT_TRUE(await(m_assignments.insertElectronicDrumKits({})).empty());

    EXPECT_TRUE(await(m_assignments.fetchPresetNames()).empty());
    EXPECT_EQ(userRows("USB MIDI").size(), 5u);
    // Copies made from a preset belong to the device and outlive the preset they came from.
    EXPECT_EQ(userRows("TD-07 MIDI 1").size(), 8u);
}

TEST_F(AssignmentDatabaseServiceTest, PresetNamesAreDistinctPerModelAndMaker)
{
    await(m_assignments.insertElectronicDrumKits(
        {preset("TD-07", "Kitmaker", 12, 36), preset("TD-07", "Kitmaker", 11, 38),
         preset("Alesis X", "A", 12, 36), preset("Alesis X", "B", 12, 36)}));
    // The manufacturer is left NULL here and must come back as an empty string, giving "Bare/"
    // below.
    execute("INSERT INTO assignments (device_name, assignment_part_id, midi_note, is_preset) VALUES ('Bare', "
            "1, 2, 1)");

    std::vector<std::string> names;
    for (const DeviceName& name : await(m_assignments.fetchPresetNames()))
    {
        EXPECT_FALSE(name.userDefined);
        names.push_back((name.deviceName + "/" + name.manufacturerName).toStdString());
    }
    std::sort(names.begin(), names.end());
    // The two TD-07 rows collapse into one name, while the same model from makers A and B stays
    // two.
    EXPECT_EQ(names, (std::vector<std::string>{"Alesis X/A", "Alesis X/B", "Bare/", "TD-07/Kitmaker"}));
}

TEST_F(AssignmentDatabaseServiceTest, DeviceNamesWithQuotesRoundTrip)
{
    // Holds both kinds of quote and a whole statement. It only survives as a name if it reaches
    // SQLite as a bound value; pasted into the SQL, its first apostrophe would end the literal.
    const QString device = QStringLiteral("Tom's \"Kit\"'); DROP TABLE assignments; --");
    const QString presetName = QStringLiteral("O'Kit");
    await(m_assignments.insertElectronicDrumKits({preset("O'Kit", "Maker's", 12, 36)}));

    await(m_assignments.insertAssignments({{AssignmentType::crash, {49}}}, device));
    ASSERT_EQ(userRows(device).size(), 1u);
    EXPECT_EQ(userRows(device).front().deviceName, device);

    const auto copies = await(m_assignments.savePreset(presetName, device));
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(userRows(device).front().originalPresetName, presetName);
    EXPECT_EQ(userRows(device).front().manufacturerName, QStringLiteral("Maker's"));

    await(m_assignments.removeAssignments(device));
    EXPECT_TRUE(userRows(device).empty());
    // Removing the device's rows does not touch the preset they were copied from.
    EXPECT_EQ(await(m_assignments.fetchAssignments(presetName, true)).size(), 1u);
}

TEST_F(AssignmentDatabaseServiceTest, AFailedReplacementLeavesTheOldRows)
{
    storePresetAndLearnedRows();
    // The fourth copied row cannot be written.
    execute(
        "CREATE TRIGGER fail_copy BEFORE INSERT ON assignments WHEN NEW.midi_note = 39 AND NEW.is_preset = 0 "
        "BEGIN SELECT RAISE(ABORT, 'disk full'); END");

    // Notes 36, 37 and 38 pass the trigger and 39 aborts. Five rows afterwards mean that the
    // removal of the old rows and the copies already made were undone together.
    EXPECT_THROW(await(m_assignments.savePreset("TD-07", "USB MIDI")), SqlError);
    const auto rows = userRows("USB MIDI");
    ASSERT_EQ(rows.size(), 5u);
    // A copy would name its preset, so an empty value identifies a learned row.
    EXPECT_FALSE(rows.front().originalPresetName.has_value());

    // Learned notes follow the same rule: 36 is accepted, 39 fails, and neither the new 36 nor the
    // removal may remain.
    EXPECT_THROW(await(m_assignments.insertAssignments({{AssignmentType::kick, {36, 39}}}, "USB MIDI")),
                 SqlError);
    EXPECT_EQ(userRows("USB MIDI").size(), 5u);
}

} // namespace
} // namespace kadenzo::test
