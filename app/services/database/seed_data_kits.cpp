/*
 * Holds the shipped libraries, kits, sounds and parts as tables of text, which DatabaseSeeder
 * inserts as they stand. The rows refer to each other by id: a kit names its library, and a part
 * names a library and a sound. The database services join on these ids and test for some of the
 * ids and notes in their own code, so a number changed here can change what they return. Each
 * function builds its table on the first call and returns a reference to that same table from then
 * on.
 */
#include "services/database/seed_data.h"

namespace kadenzo::seed
{

// The ids are used outside this table: kits and parts carry them as library_id, and
// LibraryDatabaseService has 1 and 2 fixed in its code as the Standard and Jazz libraries.
// Renumbering a row means changing those places as well.
const std::vector<SeedRow>& libraries()
{
    // A function-local static is initialised once, even when several threads make the first call
    // together, and lives until the program ends, so callers may keep the reference.
    static const std::vector<SeedRow> rows = {
        {"1", "Standard", "1.0"}, {"2", "Jazz", "1.0"}, {"3", "Metal", "1.0"},
        {"4", "Groove", "1.0"},   {"5", "Rock", "1.0"},
    };
    return rows;
}

// The users table and the "selectedDrumKit" preference store a kit's id, so an id must keep
// meaning the same kit: a stored 3 means Rock. New kits need new ids. Kit 1 must exist, because it
// is the choice when neither place holds one.
const std::vector<SeedRow>& drumKits()
{
    // Kit ids and library ids run in different orders, so the last value has to be looked up by
    // name: Groove is kit 2 with library 4, and Jazz is kit 5 with library 2. The four digits
    // after backend_id are the hi-hat, snare and ride switches and left_handed; each kit starts
    // right-handed with only the snare gesture on.
    static const std::vector<SeedRow> rows = {
        {"1", "Standard", "VOLANTIX_V1", "1", "1", "0", "1", "0", "0", "2021-08-05T11:47:59.300Z",
         "2021-12-03T08:52:12.252Z", "2022-12-05T09:38:58.515Z", "1"},
        {"2", "Groove", "VOLANTIX_V1", "2", "2", "0", "1", "0", "0", "2021-08-05T11:47:59.322Z",
         "2021-08-05T11:48:10.934Z", "2022-12-05T09:38:58.534Z", "4"},
        {"3", "Rock", "VOLANTIX_V1", "3", "3", "0", "1", "0", "0", "2021-08-05T11:47:59.345Z",
         "2021-08-05T11:48:10.941Z", "2022-12-05T09:38:58.544Z", "5"},
        {"4", "Metal", "VOLANTIX_V1", "4", "4", "0", "1", "0", "0", "2021-08-05T11:47:59.361Z",
         "2021-08-05T11:48:10.949Z", "2022-12-05T09:38:58.553Z", "3"},
        {"5", "Jazz", "VOLANTIX_V1", "5", "5", "0", "1", "0", "0", "2021-08-05T11:47:59.377Z",
         "2021-08-05T11:48:10.956Z", "2022-12-05T09:38:58.563Z", "2"},
    };
    return rows;
}

// The notes tie this table to the services. DrumKitDatabaseService pairs 42 with 46, 51 with 53
// and 38 with 37 for second gestures, and keeps 0, 37, 46, 53 and 146 out of the layout as entries
// of their own. LibraryDatabaseService looks for 46 and 146 to add the open hi-hats.
const std::vector<SeedRow>& sounds()
{
    // Ids have gaps, with no 17 and the placeholders starting at 101, so a row's position is not
    // its id. Notes are not unique either: Kick and Kick 2 are both 36, and each placeholder is 0.
    // The semi-open hi-hat's 146 lies above 127, the highest MIDI note, so it cannot clash with a
    // real one.
    static const std::vector<SeedRow> rows = {
        {"1", "Kick", "36"},
        {"2", "Snare", "38"},
        {"3", "Low Floor Tom", "41"},
        {"4", "Hi Floor Tom", "43"},
        {"5", "Low Tom", "45"},
        {"6", "Hi Tom", "50"},
        {"7", "HiHat", "42"},
        {"8", "HiHat Open", "46"},
        {"9", "HiHat Semi Open", "146"},
        {"10", "HiHat Pedal", "44"},
        {"11", "Ride", "51"},
        {"12", "Ride Bell", "53"},
        {"13", "China", "52"},
        {"14", "Crash 1", "49"},
        {"15", "Crash 2", "57"},
        {"16", "Metronome", "75"},
        {"18", "Rimshot", "37"},
        {"19", "Kick 2", "36"},
        {"101", "Snare Stand Placeholder", "0"},
        {"102", "Ride Stand Placeholder", "0"},
        {"103", "HiHat Stand Placeholder", "0"},
        {"104", "Crash 1 Stand Placeholder", "0"},
        {"105", "Crash 2 Stand Placeholder", "0"},
        {"106", "Tom Holder Placeholder", "0"},
        {"107", "China Stand Placeholder", "0"},
    };
    return rows;
}

// A part gives one sound its picture and colour within one library. Each pair of library_id and
// sound_id occurs once, and the pad queries rely on it: a second row for the same pair would list
// the pad twice. A pad also needs a part here for its sound in its own library, or the inner joins
// drop it; Groove, for example, has no ride part, so a ride pad in it would not show.
const std::vector<SeedRow>& parts()
{
    // Each library has its own block of a hundred ids: Standard from 1, Jazz from 101, Metal from
    // 201, Groove from 301 and Rock from 401, with stands and holders from 51 up within a block.
    // Part ids do not follow sound ids: part 17 is sound 18. Only Standard and Jazz have an open
    // hi-hat part, 8 and 107, and only Standard a semi-open one, 9, so sampleList adds Standard's
    // two for the other three libraries.
    static const std::vector<SeedRow> rows = {
        {"1", "SampleLibraries/Standard/Kick/image.png", "#FFFF027C", "1", "1"},
        {"2", "SampleLibraries/Standard/Snare/image.png", "#FF6B86F5", "1", "2"},
        {"3", "SampleLibraries/Standard/Low_Floor_Tom/image.png", "#FF7330F3", "1", "3"},
        {"4", "SampleLibraries/Standard/Hi_Floor_Tom/image.png", "#FF7330F3", "1", "4"},
        {"5", "SampleLibraries/Standard/Low_Tom/image.png", "#FFFF7933", "1", "5"},
        {"6", "SampleLibraries/Standard/Hi_Tom/image.png", "#FF007E7E", "1", "6"},
        {"7", "SampleLibraries/Standard/HiHat/image.png", "#FF00FE90", "1", "7"},
        {"8", "SampleLibraries/Standard/HiHat_Open/image.png", "#FF00FE90", "1", "8"},
        {"9", "SampleLibraries/Standard/HiHat_Semi_Open/image.png", "#FF00FE90", "1", "9"},
        {"10", "SampleLibraries/Standard/HiHat_Pedal/image.png", "#FF00FE90", "1", "10"},
        {"11", "SampleLibraries/Standard/Ride/image.png", "#FF0033F3", "1", "11"},
        {"12", "SampleLibraries/Standard/Ride_Bell/image.png", "#FF0033F3", "1", "12"},
        {"13", "SampleLibraries/Standard/China/image.png", "#FF00FE55", "1", "13"},
        {"14", "SampleLibraries/Standard/Crash_1/image.png", "#FF00FFFD", "1", "14"},
        {"15", "SampleLibraries/Standard/Crash_2/image.png", "#FF00FFFD", "1", "15"},
        {"16", "SampleLibraries/Standard/Metronome/image.png", "#FFAAAAAA", "1", "16"},
        {"17", "SampleLibraries/Standard/Rimshot/image.png", "#FF6B86F5", "1", "18"},
        {"51", "SampleLibraries/Standard/Snare_Stand/image.png", "#FFFFFFFF", "1", "101"},
        {"52", "SampleLibraries/Standard/Ride_Stand/image.png", "#FFFFFFFF", "1", "102"},
        {"53", "SampleLibraries/Standard/HiHat_Stand/image.png", "#FFFFFFFF", "1", "103"},
        {"54", "SampleLibraries/Standard/Crash_1_Stand/image.png", "#FFFFFFFF", "1", "104"},
        {"55", "SampleLibraries/Standard/TomHolder/image.png", "#FFFFFFFF", "1", "106"},
        {"101", "SampleLibraries/Jazz/Kick/image.png", "#FFFF027C", "2", "1"},
        {"102", "SampleLibraries/Jazz/Snare/image.png", "#FF6B86F5", "2", "2"},
        {"103", "SampleLibraries/Jazz/Low_Floor_Tom/image.png", "#FF7330F3", "2", "3"},
        {"104", "SampleLibraries/Jazz/Low_Tom/image.png", "#FFFF7933", "2", "5"},
        {"105", "SampleLibraries/Jazz/Hi_Tom/image.png", "#FF007E7E", "2", "6"},
        {"106", "SampleLibraries/Jazz/HiHat/image.png", "#FF00FE90", "2", "7"},
        {"107", "SampleLibraries/Jazz/HiHat_Open/image.png", "#FF00FE90", "2", "8"},
        {"108", "SampleLibraries/Jazz/HiHat_Pedal/image.png", "#FF00FE90", "2", "10"},
        {"109", "SampleLibraries/Jazz/Ride/image.png", "#FF0033F3", "2", "11"},
        {"110", "SampleLibraries/Jazz/Ride_Bell/image.png", "#FF0033F3", "2", "12"},
        {"111", "SampleLibraries/Jazz/Crash_2/image.png", "#FF00FFFD", "2", "15"},
        {"112", "SampleLibraries/Jazz/Crash_Ride_1/image.png", "#FF00FFFD", "2", "14"},
        {"113", "SampleLibraries/Jazz/Rimshot/image.png", "#FF6B86F5", "2", "18"},
        {"151", "SampleLibraries/Jazz/Crash_2_Stand/image.png", "#FFFFFFFF", "2", "105"},
        {"152", "SampleLibraries/Jazz/Crash_Ride_1_Stand/image.png", "#FFFFFFFF", "2", "104"},
        {"153", "SampleLibraries/Jazz/HiHat_Stand/image.png", "#FFFFFFFF", "2", "103"},
        {"154", "SampleLibraries/Jazz/Ride_Stand/image.png", "#FFFFFFFF", "2", "102"},
        {"155", "SampleLibraries/Jazz/Snare_Stand/image.png", "#FFFFFFFF", "2", "101"},
        {"201", "SampleLibraries/Metal/Kick1/image.png", "#FFFF027C", "3", "1"},
        {"202", "SampleLibraries/Metal/Kick2/image.png", "#FFFF027C", "3", "19"},
        {"203", "SampleLibraries/Metal/Crash_1/image.png", "#FF00FFFD", "3", "14"},
        {"204", "SampleLibraries/Metal/Crash_2/image.png", "#FF00FFFD", "3", "15"},
        {"205", "SampleLibraries/Metal/Hi_Floor_Tom/image.png", "#FF7330F3", "3", "4"},
        {"206", "SampleLibraries/Metal/HiHat/image.png", "#FF00FE90", "3", "7"},
        {"207", "SampleLibraries/Metal/Low_Floor_Tom/image.png", "#FF7330F3", "3", "3"},
        {"208", "SampleLibraries/Metal/Low_Tom/image.png", "#FF7330F3", "3", "5"},
        {"209", "SampleLibraries/Metal/Ride/image.png", "#FF0033F3", "3", "11"},
        {"210", "SampleLibraries/Metal/Snare/image.png", "#FF6B86F5", "3", "2"},
        {"211", "SampleLibraries/Metal/Hi_Tom/image.png", "#FF007E7E", "3", "6"},
        {"212", "SampleLibraries/Metal/China/image.png", "#FF00FE55", "3", "13"},
        {"213", "SampleLibraries/Metal/HiHat_Pedal/image.png", "#FF00FE90", "3", "10"},
        {"214", "SampleLibraries/Metal/Rimshot/image.png", "#FF6B86F5", "3", "18"},
        {"215", "SampleLibraries/Metal/Ride_Bell/image.png", "#FF0033F3", "3", "12"},
        {"251", "SampleLibraries/Metal/Crash_1_Stand/image.png", "#FFFFFFFF", "3", "104"},
        {"252", "SampleLibraries/Metal/Crash_2_Stand/image.png", "#FFFFFFFF", "3", "105"},
        {"253", "SampleLibraries/Metal/HiHat_Stand/image.png", "#FFFFFFFF", "3", "103"},
        {"254", "SampleLibraries/Metal/Snare_Stand/image.png", "#FFFFFFFF", "3", "101"},
        {"255", "SampleLibraries/Metal/Ride_Stand/image.png", "#FFFFFFFF", "3", "102"},
        {"256", "SampleLibraries/Metal/TomHolder/image.png", "#FFFFFFFF", "3", "106"},
        {"257", "SampleLibraries/Metal/China_Stand/image.png", "#FFFFFFFF", "3", "107"},
        {"301", "SampleLibraries/Groove/Kick/image.png", "#FFFF027C", "4", "1"},
        {"302", "SampleLibraries/Groove/Snare/image.png", "#FF6B86F5", "4", "2"},
        {"303", "SampleLibraries/Groove/HiHat/image.png", "#FF00FE90", "4", "7"},
        {"304", "SampleLibraries/Groove/HiHat_Pedal/image.png", "#FF00FE90", "4", "10"},
        {"305", "SampleLibraries/Groove/Rimshot/image.png", "#FF6B86F5", "4", "18"},
        {"351", "SampleLibraries/Groove/Snare_Stand/image.png", "#FF6B86F5", "4", "101"},
        {"352", "SampleLibraries/Groove/HiHat_Stand/image.png", "#FF00FE90", "4", "103"},
        {"401", "SampleLibraries/Rock/Kick/image.png", "#FFFF027C", "5", "1"},
        {"402", "SampleLibraries/Rock/Crash_1/image.png", "#FF00FFFD", "5", "14"},
        {"403", "SampleLibraries/Rock/Crash_2/image.png", "#FF00FFFD", "5", "15"},
        {"404", "SampleLibraries/Rock/Hi_Floor_Tom/image.png", "#FF7330F3", "5", "4"},
        {"405", "SampleLibraries/Rock/HiHat/image.png", "#FF00FE90", "5", "7"},
        {"406", "SampleLibraries/Rock/Low_Floor_Tom/image.png", "#FF7330F3", "5", "3"},
        {"407", "SampleLibraries/Rock/Low_Tom/image.png", "#FFFF7933", "5", "5"},
        {"408", "SampleLibraries/Rock/Ride/image.png", "#FF0033F3", "5", "11"},
        {"409", "SampleLibraries/Rock/Snare/image.png", "#FF6B86F5", "5", "2"},
        {"410", "SampleLibraries/Rock/HiHat_Pedal/image.png", "#FF00FE90", "5", "10"},
        {"411", "SampleLibraries/Rock/Rimshot/image.png", "#FF6B86F5", "5", "18"},
        {"412", "SampleLibraries/Rock/Ride_Bell/image.png", "#FF0033F3", "5", "12"},
        {"451", "SampleLibraries/Rock/Crash_1_Stand/image.png", "#FFFFFFFF", "5", "104"},
        {"452", "SampleLibraries/Rock/Crash_2_Stand/image.png", "#FFFFFFFF", "5", "105"},
        {"453", "SampleLibraries/Rock/Hihat_Stand/image.png", "#FFFFFFFF", "5", "103"},
        {"454", "SampleLibraries/Rock/Snare_Stand/image.png", "#FFFFFFFF", "5", "101"},
        {"455", "SampleLibraries/Rock/Ride_Stand/image.png", "#FFFFFFFF", "5", "102"},
    };
    return rows;
}

} // namespace kadenzo::seed
