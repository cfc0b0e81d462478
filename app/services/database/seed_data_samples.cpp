/*
 * Builds the seed rows for the audio samples from a compact table. Each table entry describes a
 * run of files for one part, and expand turns it into rows of id, lowest velocity, highest
 * velocity, path and part id, all as strings. samples walks the table in order and keeps the
 * result for the rest of the program. Ids count up from each entry's first id, so file counts and
 * first ids depend on one another.
 */
#include "services/database/seed_data.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace kadenzo::seed
{

namespace
{

// The velocity layers, softest first: the word in the file name and its range.
struct Layer
{
    int min;
    int max;
};
// The three arrays are parallel: one layer index picks the range here and the word below. The
// ranges join without gap or overlap, so each velocity from 1 to 127 falls in exactly one layer.
constexpr std::array<Layer, 4> kLayers = {{{1, 32}, {33, 64}, {65, 96}, {97, 127}}};
constexpr std::array<const char*, 4> kLayerWords = {"xsoft", "soft", "med", "hard"};
constexpr std::array<const char*, 4> kShortLayerWords = {"xsft", "soft", "med", "hard"};

// One part's block of sample files. In `pattern`, "{NN}" is the file number
// with two digits, "{N}" without leading zero and "{L}" the layer word. A
// block without layers is one file that plays at every velocity.
struct SampleBlock
{
    int partId;
    int firstId;
    const char* folder; // with trailing '/'
    const char* pattern;
    // Files per layer, in the order of kLayers; four zeros mark a block without layers.
    std::array<int, 4> layerCounts;
    bool shortSoftestWord; // "xsft" instead of "xsoft"
    bool pictures;         // hover.png and image.png follow the audio files
    std::vector<int> unusedIds;
};

// The search goes on behind the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty, since an empty string is found at every position.
std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The id ranges of the blocks must not overlap. Standard Kick has 4 + 4 + 5 + 5 = 18 files and
// takes ids 1 to 18, so Snare starts at 19; Jazz Kick has 16 audio files and two pictures and
// takes 1000 to 1017, so Snare starts at 1018. Raising a count or turning on the pictures makes a
// block longer and can run it into the ids of the next one.
const std::vector<SampleBlock>& blocks()
{
    static const std::vector<SampleBlock> list = {
        // Standard
        {1, 1, "SampleLibraries/Standard/Kick/", "Kick_{NN}_[{L}].flac", {4, 4, 5, 5}, false, false, {}},
        {2, 19, "SampleLibraries/Standard/Snare/", "Snare_{NN}_[{L}].flac", {5, 5, 5, 5}, false, false, {}},
        {3,
         39,
         "SampleLibraries/Standard/Low_Floor_Tom/",
         "Tom03_{NN}_[{L}].flac",
         {3, 5, 5, 5},
         true,
         false,
         {}},
        {4,
         57,
         "SampleLibraries/Standard/Hi_Floor_Tom/",
         "Hi_Floor_Tom {N}-Tom03_{NN}_[{L}].flac",
         {3, 5, 5, 5},
         true,
         false,
         {}},
        {5, 75, "SampleLibraries/Standard/Low_Tom/", "Tom02_{NN}_[{L}].flac", {2, 4, 5, 5}, true, false, {}},
        {6, 91, "SampleLibraries/Standard/Hi_Tom/", "Tom01_{NN}_[{L}].flac", {2, 5, 5, 5}, true, false, {}},
        {7, 108, "SampleLibraries/Standard/HiHat/", "Hihat_{NN}_[{L}].flac", {5, 5, 5, 5}, true, false, {}},
        {8,
         128,
         "SampleLibraries/Standard/HiHat_Open/",
         "Hihat_Open_{NN}_[{L}].flac",
         {5, 5, 5, 5},
         true,
         false,
         {}},
        {9,
         148,
         "SampleLibraries/Standard/HiHat_Semi_Open/",
         "Hihat_Semi_{NN}_[{L}].flac",
         {5, 5, 5, 5},
         true,
         false,
         {}},
        {10,
         168,
         "SampleLibraries/Standard/HiHat_Pedal/",
         "Hihat_Foot_01_[hard].flac",
         {0, 0, 0, 0},
         true,
         false,
         {}},
        {11,
         169,
         "SampleLibraries/Standard/Ride/",
         "Ride_Bow_{NN}_[{L}].flac",
         {4, 4, 4, 4},
         true,
         false,
         {}},
        {12,
         185,
         "SampleLibraries/Standard/Ride_Bell/",
         "Ride_Bell_{NN}_[{L}].flac",
         {4, 4, 4, 4},
         true,
         false,
         {}},
        {13, 201, "SampleLibraries/Standard/China/", "ChinaR_{NN}_[{L}].flac", {2, 2, 2, 2}, true, false, {}},
        {14,
         209,
         "SampleLibraries/Standard/Crash_1/",
         "Crash_1 {N}_[{L}].flac",
         {2, 2, 2, 2},
         true,
         false,
         {}},
        {15,
         217,
         "SampleLibraries/Standard/Crash_2/",
         "Crash_2 {N}_[{L}].flac",
         {2, 2, 2, 2},
         true,
         false,
         {}},
        {16, 225, "SampleLibraries/Standard/Metronome/", "metronome.flac", {0, 0, 0, 0}, true, false, {}},
        {17,
         226,
         "SampleLibraries/Standard/Rimshot/",
         "Rimshot_{NN}_[{L}].flac",
         {5, 5, 5, 5},
         false,
         false,
         {}},
        // Jazz
        {101, 1000, "Jazz/Kick/", "Kick {N}_[{L}].flac", {4, 4, 4, 4}, true, true, {}},
        {102, 1018, "Jazz/Snare/", "Snare {N}_[{L}].flac", {4, 4, 4, 4}, true, true, {}},
        {103, 1036, "Jazz/Hi_Floor_Tom/", "Hi_Floor_Tom {N}_[{L}].flac", {4, 4, 4, 4}, true, true, {}},
        {104, 1054, "Jazz/Low_Tom/", "Low_Tom {N}_[{L}].flac", {4, 4, 4, 4}, true, true, {}},
        {106, 1072, "Jazz/HiHat/", "HiHat {N}_[{L}].flac", {4, 4, 4, 4}, true, true, {}},
        {107, 1090, "Jazz/HiHat_Open/", "HiHat_Open {N}_[{L}].flac", {4, 4, 4, 4}, true, true, {}},
        {108, 1108, "Jazz/HiHat_Pedal/", "Pedal_HH {N}_[{L}].flac", {4, 4, 4, 4}, true, true, {}},
        {109, 1126, "Jazz/Ride/", "Ride {N}_[{L}].flac", {4, 4, 4, 4}, true, true, {}},
        {110, 1144, "Jazz/Ride_Bell/", "Ride_Bel {N}_[{L}].flac", {4, 4, 4, 4}, true, true, {}},
        {111, 1162, "Jazz/Crash_2/", "Crash_2 {N}_[{L}].flac", {2, 2, 2, 2}, true, true, {}},
        {112, 1172, "Jazz/Crash_Ride/", "Crash_Ride {N}_[{L}].flac", {4, 4, 4, 4}, true, true, {}},
        {113, 1190, "Jazz/Rimshot/", "Rimshot_{N}_[{L}].flac", {4, 4, 4, 4}, true, false, {1194, 1199, 1204}},
        {105, 1209, "Jazz/Hi_Tom/", "Hi_Tom {N}_[{L}].flac", {4, 4, 4, 4}, true, true, {}},
    };
    return list;
}

void expand(const SampleBlock& block, std::vector<SeedRow>& rows)
{
    int nextId = block.firstId;
    auto add = [&](const std::string& file, int min, int max)
    {
        // Loops rather than testing once, so neighbouring unused ids are passed over too. In Jazz
        // Rimshot the four "xsft" files get 1190 to 1193, 1194 is skipped, and the "soft" ones get
        // 1195 to 1198.
        while (std::find(block.unusedIds.begin(), block.unusedIds.end(), nextId) != block.unusedIds.end())
            ++nextId;
        rows.push_back({std::to_string(nextId++), std::to_string(min), std::to_string(max),
                        std::string(block.folder) + file, std::to_string(block.partId)});
    };

    // Counts through the layers without restarting: Standard Kick numbers its files 01 to 04, 05
    // to 08, 09 to 13 and 14 to 18.
    int number = 1;
    for (std::size_t layer = 0; layer < kLayers.size(); ++layer)
    {
        for (int i = 0; i < block.layerCounts[layer]; ++i, ++number)
        {
            char twoDigits[16];
            std::snprintf(twoDigits, sizeof twoDigits, "%02d", number);
            std::string file = block.pattern;
            // The braces keep the two number marks apart, as "{N}" does not occur inside "{NN}". A
            // pattern may hold both, which gives names such as "Hi_Floor_Tom
            // 1-Tom03_01_[xsft].flac".
            file = replaceAll(file, "{NN}", twoDigits);
            file = replaceAll(file, "{N}", std::to_string(number));
            const char* word = block.shortSoftestWord ? kShortLayerWords[layer] : kLayerWords[layer];
            file = replaceAll(file, "{L}", word);
            add(file, kLayers[layer].min, kLayers[layer].max);
        }
    }
    // Still 1 only when no layer had a file; the pattern is then used as the literal file name,
    // with no marks replaced.
    if (number == 1)
        add(block.pattern, 1, 127);
    if (block.pictures)
    {
        add("hover.png", 1, 127);
        add("image.png", 1, 127);
    }
}

} // namespace

const std::vector<SeedRow>& samples()
{
    // Filled on the first call and constant afterwards; C++ runs this initialisation once even
    // when several threads arrive together.
    static const std::vector<SeedRow> rows = []
    {
        std::vector<SeedRow> all;
        for (const SampleBlock& block : blocks())
            expand(block, all);
        return all;
    }();
    return rows;
}

} // namespace kadenzo::seed
