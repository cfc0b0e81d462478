/*
 * Checks the seeded drum kits' sample lists and the path conversion that names their samples. One
 * test feeds paths straight to sampleResourceName. The two fixture tests reach the same seeded
 * data by different routes: one collects the names of all five kits at once, the other selects a
 * kit in the preferences and parses the JSON the service answers with. Both expect the same totals
 * per kit (244, 119, 219, 244, 200), so a change to the seeded samples has to be followed in both.
 */
#include "database/database_fixture.h"

#include "services/database/library_database_service.h"
#include "services/database/sample_resource_name.h"
#include "support/kit_sample_names.h"

#include <algorithm>

namespace kadenzo::test
{
namespace
{

class LibraryDatabaseServiceTest : public DatabaseFixture
{
protected:
    void SetUp() override { setup(); }

    // The kit is chosen through the preference, so it must be stored before the service is asked.
    // Parsing into ordered_json keeps the keys in the order they were sent, which the text
    // comparison of the kick entry relies on.
    nlohmann::ordered_json sampleListOfKit(int kitId)
    {
        m_preferences.setInt(QStringLiteral("selectedDrumKit"), kitId);
        return nlohmann::ordered_json::parse(await(m_library.getSelectedLibrarySounds()).toStdString());
    }

    // Built together with the fixture object, before SetUp() runs, so m_handler must already be
    // usable once the base class is constructed.
    LibraryDatabaseService m_library{*m_handler, m_preferences};
};

// Splits the names by folder: keep = true returns those in one of the folders, keep = false those
// in none. The underscore after the folder stops partial words from matching, yet "HiHat" still
// takes in HiHat_Open and HiHat_Semi_Open.
std::set<std::string> withPrefixes(const std::set<std::string>& names,
                                   const std::vector<std::string>& folders, bool keep)
{
    std::set<std::string> result;
    for (const std::string& name : names)
    {
        // Searching backwards from position 0 can only match at the very start, so this is a
        // starts-with test.
        const bool match =
            std::any_of(folders.begin(), folders.end(),
                        [&name](const std::string& folder)
                        { return name.rfind("SampleLibraries_Standard_" + folder + "_", 0) == 0; });
        if (match == keep)
            result.insert(name);
    }
    return result;
}

TEST(SampleResourceNameTest, TurnsSamplePathsIntoEmbeddedNames)
{
    // Slashes, dots and blanks become underscores, while brackets and hyphens vanish:
    // "10-Tom03_10_[med].flac" ends as "10Tom03_10_med_flac". Two folders are also renamed,
    // HiHat_Pedal to Pedal_HH and Ride_Bell to Ride_Bel.
    const std::pair<const char*, const char*> cases[] = {
        {"SampleLibraries/Standard/Kick/Kick_15_[hard].flac",
         "SampleLibraries_Standard_Kick_Kick_15_hard_flac"},
        {"SampleLibraries/Standard/HiHat_Pedal/Hihat_Foot_01_[hard].flac",
         "SampleLibraries_Standard_Pedal_HH_Hihat_Foot_01_hard_flac"},
        {"Jazz/HiHat_Pedal/Pedal_HH 5_[soft].flac", "Jazz_Pedal_HH_Pedal_HH_5_soft_flac"},
        {"Jazz/Ride_Bell/Ride_Bel 7_[soft].flac", "Jazz_Ride_Bel_Ride_Bel_7_soft_flac"},
        {"SampleLibraries/Standard/Hi_Floor_Tom/Hi_Floor_Tom 10-Tom03_10_[med].flac",
         "SampleLibraries_Standard_Hi_Floor_Tom_Hi_Floor_Tom_10Tom03_10_med_flac"},
        // One pass: three underscores in a row become two.
        {"a_/_b", "a__b"},
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(sampleResourceName(path), name) << path;
}

TEST_F(LibraryDatabaseServiceTest, EachKitLoadsItsLibrarysSamples)
{
    const auto names = kitSampleResourceNames(*m_handler);
    ASSERT_EQ(names.size(), 5u);
    const std::set<std::string>& standard = names.at(1);

    EXPECT_EQ(standard.size(), 244u);
    EXPECT_TRUE(standard.count("SampleLibraries_Standard_Kick_Kick_15_hard_flac"));
    EXPECT_TRUE(standard.count("SampleLibraries_Standard_Pedal_HH_Hihat_Foot_01_hard_flac"));
    EXPECT_TRUE(standard.count("SampleLibraries_Standard_Hi_Floor_Tom_Hi_Floor_Tom_10Tom03_10_med_flac"));
    // Groove: its own parts played by the Standard samples, plus the open and semi-open hi-hat.
    EXPECT_EQ(names.at(2), withPrefixes(standard, {"Kick", "Snare", "HiHat", "Pedal_HH", "Rimshot"}, true));
    // The filtered set follows whatever the Standard kit holds, so the fixed count also catches
    // samples missing from both sides.
    EXPECT_EQ(names.at(2).size(), 119u);
    // Rock has no china and no high tom.
    EXPECT_EQ(names.at(3), withPrefixes(standard, {"China", "Hi_Tom"}, false));
    // 244 less 219 leaves 25 names in the two folders left out.
    EXPECT_EQ(names.at(3).size(), 219u);
    EXPECT_EQ(names.at(4), standard); // Metal's second kick adds nothing
    const std::set<std::string>& jazz = names.at(5);
    EXPECT_EQ(jazz.size(), 200u);
    EXPECT_TRUE(jazz.count("Jazz_Pedal_HH_Pedal_HH_5_soft_flac"));
    EXPECT_TRUE(jazz.count("Jazz_Ride_Bel_Ride_Bel_7_soft_flac"));
    for (const auto& [kit, set] : names)
    {
        for (const std::string& name : set)
        {
            EXPECT_EQ(name.find("metronome"), std::string::npos) << name;
            EXPECT_EQ(name.find("_png"), std::string::npos) << name;
        }
    }
}

TEST_F(LibraryDatabaseServiceTest, SampleListEntriesCarryTheAskingPartsLibraryAndNote)
{
    struct Expected
    {
        int kit;
        std::size_t size;
    };
    for (const Expected& expected :
         {Expected{1, 244}, Expected{2, 119}, Expected{3, 219}, Expected{4, 244}, Expected{5, 200}})
    {
        const auto list = sampleListOfKit(expected.kit);
        EXPECT_EQ(list.size(), expected.size) << "kit " << expected.kit;
        // A set drops repeated ids, so equal sizes below mean that no id occurs twice in a kit's
        // list.
        std::set<std::int64_t> ids;
        for (const auto& entry : list)
            ids.insert(entry.at("id").get<std::int64_t>());
        EXPECT_EQ(ids.size(), list.size()) << "kit " << expected.kit;
    }

    // Returns a copy of the entry, or a null value when the name is absent; at() on that null
    // throws, so a missing sample fails the test.
    auto find = [](const nlohmann::ordered_json& list, const std::string& name)
    {
        for (const auto& entry : list)
            if (entry.at("sound_file") == name)
                return entry;
        return nlohmann::ordered_json();
    };
    const auto groove = sampleListOfKit(2);
    const auto kick = find(groove, "SampleLibraries_Standard_Kick_Kick_15_hard_flac");
    // Comparing the dumped text pins the key order as well as the values. The kick has library 4
    // and the open hi-hat below library 1, although both names start with
    // SampleLibraries_Standard: the id does not follow the sample's folder.
    EXPECT_EQ(kick.dump(), R"({"id":15,"velocity_min":97,"velocity_max":127,)"
                           R"("sound_file":"SampleLibraries_Standard_Kick_Kick_15_hard_flac","library_id":4,)"
                           R"("midi_note":36})");
    EXPECT_EQ(find(groove, "SampleLibraries_Standard_HiHat_Open_Hihat_Open_01_xsft_flac").at("library_id"),
              1);
    EXPECT_EQ(
        find(groove, "SampleLibraries_Standard_HiHat_Semi_Open_Hihat_Semi_01_xsft_flac").at("midi_note"),
        146);
    // The kick's hard sample starts at velocity 97 but this one at 1, so the range cannot be read
    // off the word "hard" in the name.
    EXPECT_EQ(find(groove, "SampleLibraries_Standard_Pedal_HH_Hihat_Foot_01_hard_flac").at("velocity_min"),
              1);

    for (const auto& entry : sampleListOfKit(5))
        EXPECT_NE(entry.at("midi_note"), 146) << entry;
}

} // namespace
} // namespace kadenzo::test
