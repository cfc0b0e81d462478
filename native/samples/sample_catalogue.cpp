/*
 * Unrolls a compact table of drum pieces into a list with one entry per recording, each with its
 * path, resource name, MIDI note and velocity range. For each table row, buildCatalogue numbers
 * the recordings, expandPattern turns number and layer into a path, and describe derives the
 * resource name from that path. The list is built on the first call of sampleCatalogue and shared
 * by later calls. The name hash stands apart: building the list does not use it.
 */
#include "sample_catalogue.h"

#include <cstdio>

namespace kadenzo
{
namespace
{
// Works in one pass from left to right and does not search the replaced text again, so collapsing
// "__" to "_" turns "___" into "__". The search text must not be empty, since the position would
// then never advance.
void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    std::string result;
    std::size_t start = 0;
    for (std::size_t found; (found = text.find(from, start)) != std::string::npos;
         start = found + from.size())
        result.append(text, start, found - start).append(to);
    result.append(text, start, std::string::npos);
    text.swap(result);
}

// One row stands for as many files as its four layer counts add up to. The rows fill the fields by
// position, so reordering the fields means reordering every row.
struct PartRecordings
{
    SampleLibrary library;
    DrumPiece piece;
    // Not limited to MIDI's 0 to 127: the half-open hi-hat has 146, which keeps it apart from the
    // open one at 46.
    int midiNote;
    const char* pattern; // {NN}: two-digit number, {N}: number, {L}: layer word
    const char* softestLayerWord;
    int layers[4]; // recordings per layer, softest first
};

// Row order within a library is the order of its entries in the catalogue. A count must match the
// files that exist, because it also shifts the numbers of all louder layers in that row.
constexpr PartRecordings parts[] = {
    {SampleLibrary::standard, DrumPiece::kick, 36, "Kick/Kick_{NN}_[{L}].flac", "xsoft", {4, 4, 5, 5}},
    {SampleLibrary::standard, DrumPiece::snare, 38, "Snare/Snare_{NN}_[{L}].flac", "xsoft", {5, 5, 5, 5}},
    {SampleLibrary::standard,
     DrumPiece::lowFloorTom,
     41,
     "Low_Floor_Tom/Tom03_{NN}_[{L}].flac",
     "xsft",
     {3, 5, 5, 5}},
    {SampleLibrary::standard,
     DrumPiece::hiFloorTom,
     43,
     "Hi_Floor_Tom/Hi_Floor_Tom {N}-Tom03_{NN}_[{L}].flac",
     "xsft",
     {3, 5, 5, 5}},
    {SampleLibrary::standard, DrumPiece::lowTom, 45, "Low_Tom/Tom02_{NN}_[{L}].flac", "xsft", {2, 4, 5, 5}},
    {SampleLibrary::standard, DrumPiece::hiTom, 50, "Hi_Tom/Tom01_{NN}_[{L}].flac", "xsft", {2, 5, 5, 5}},
    {SampleLibrary::standard,
     DrumPiece::hiHatClosed,
     42,
     "HiHat/Hihat_{NN}_[{L}].flac",
     "xsft",
     {5, 5, 5, 5}},
    {SampleLibrary::standard,
     DrumPiece::hiHatOpen,
     46,
     "HiHat_Open/Hihat_Open_{NN}_[{L}].flac",
     "xsft",
     {5, 5, 5, 5}},
    {SampleLibrary::standard,
     DrumPiece::hiHatHalfOpen,
     146,
     "HiHat_Semi_Open/Hihat_Semi_{NN}_[{L}].flac",
     "xsft",
     {5, 5, 5, 5}},
    {SampleLibrary::standard, DrumPiece::ride, 51, "Ride/Ride_Bow_{NN}_[{L}].flac", "xsft", {4, 4, 4, 4}},
    {SampleLibrary::standard,
     DrumPiece::rideBell,
     53,
     "Ride_Bell/Ride_Bell_{NN}_[{L}].flac",
     "xsft",
     {4, 4, 4, 4}},
    {SampleLibrary::standard, DrumPiece::china, 52, "China/ChinaR_{NN}_[{L}].flac", "xsft", {2, 2, 2, 2}},
    {SampleLibrary::standard, DrumPiece::crash1, 49, "Crash_1/Crash_1 {N}_[{L}].flac", "xsft", {2, 2, 2, 2}},
    {SampleLibrary::standard, DrumPiece::crash2, 57, "Crash_2/Crash_2 {N}_[{L}].flac", "xsft", {2, 2, 2, 2}},
    {SampleLibrary::standard,
     DrumPiece::rimshot,
     37,
     "Rimshot/Rimshot_{NN}_[{L}].flac",
     "xsoft",
     {5, 5, 5, 5}},
    {SampleLibrary::jazz, DrumPiece::kick, 36, "Kick/Kick {N}_[{L}].flac", "xsft", {4, 4, 4, 4}},
    {SampleLibrary::jazz, DrumPiece::snare, 38, "Snare/Snare {N}_[{L}].flac", "xsft", {4, 4, 4, 4}},
    {SampleLibrary::jazz,
     DrumPiece::lowFloorTom,
     41,
     "Hi_Floor_Tom/Hi_Floor_Tom {N}_[{L}].flac",
     "xsft",
     {4, 4, 4, 4}},
    {SampleLibrary::jazz, DrumPiece::lowTom, 45, "Low_Tom/Low_Tom {N}_[{L}].flac", "xsft", {4, 4, 4, 4}},
    {SampleLibrary::jazz, DrumPiece::hiHatClosed, 42, "HiHat/HiHat {N}_[{L}].flac", "xsft", {4, 4, 4, 4}},
    {SampleLibrary::jazz,
     DrumPiece::hiHatOpen,
     46,
     "HiHat_Open/HiHat_Open {N}_[{L}].flac",
     "xsft",
     {4, 4, 4, 4}},
    {SampleLibrary::jazz,
     DrumPiece::hiHatPedal,
     44,
     "HiHat_Pedal/Pedal_HH {N}_[{L}].flac",
     "xsft",
     {4, 4, 4, 4}},
    {SampleLibrary::jazz, DrumPiece::ride, 51, "Ride/Ride {N}_[{L}].flac", "xsft", {4, 4, 4, 4}},
    {SampleLibrary::jazz, DrumPiece::rideBell, 53, "Ride_Bell/Ride_Bel {N}_[{L}].flac", "xsft", {4, 4, 4, 4}},
    {SampleLibrary::jazz, DrumPiece::crash2, 57, "Crash_2/Crash_2 {N}_[{L}].flac", "xsft", {2, 2, 2, 2}},
    {SampleLibrary::jazz,
     DrumPiece::crashRide,
     49,
     "Crash_Ride/Crash_Ride {N}_[{L}].flac",
     "xsft",
     {4, 4, 4, 4}},
    {SampleLibrary::jazz, DrumPiece::rimshot, 37, "Rimshot/Rimshot_{N}_[{L}].flac", "xsft", {4, 4, 4, 4}},
    {SampleLibrary::jazz, DrumPiece::hiTom, 50, "Hi_Tom/Hi_Tom {N}_[{L}].flac", "xsft", {4, 4, 4, 4}},
};

// Lowest and highest velocity of each layer, indexed like PartRecordings::layers. The ranges join
// without gap or overlap from 1 to 127; velocity 0 is left out, as MIDI treats a note-on with it
// as a note-off.
constexpr int layerVelocities[4][2] = {{1, 32}, {33, 64}, {65, 96}, {97, 127}};

// With number 9 and the word "med", "Kick/Kick_{NN}_[{L}].flac" becomes "Kick/Kick_09_[med].flac".
// A pattern may hold both number forms, as the Standard high floor tom's does; a placeholder that
// is absent changes nothing.
std::string expandPattern(const char* pattern, int number, const char* layerWord)
{
    char twoDigits[16];
    std::snprintf(twoDigits, sizeof(twoDigits), "%02d", number);
    std::string text = pattern;
    replaceAll(text, "{NN}", twoDigits);
    replaceAll(text, "{N}", std::to_string(number));
    replaceAll(text, "{L}", layerWord);
    return text;
}

SampleDescription describe(SampleLibrary library, DrumPiece piece, int note, std::string path,
                           int velocityMin, int velocityMax, int indexInLayer, int layerSize)
{
    // The name has to be derived before the return statement moves the path away.
    auto name = resourceNameFromPath(path);
    return {std::move(path), std::move(name), library,      piece,    note,
            velocityMin,     velocityMax,     indexInLayer, layerSize};
}

std::vector<SampleDescription> buildCatalogue()
{
    static const char* const upperLayerWords[] = {"soft", "med", "hard"};
    std::vector<SampleDescription> catalogue;

    const auto addParts = [&catalogue](SampleLibrary library)
    {
        for (const auto& part : parts)
        {
            if (part.library != library)
                continue;
            const std::string prefix =
                library == SampleLibrary::standard ? "SampleLibraries/Standard/" : "Jazz/";
            // The number runs on through all layers of a part, while the index in the layer
            // restarts at 0. For the Standard kick with 4, 4, 5 and 5 recordings, "soft" starts at
            // 5, "med" at 9 and "hard" at 14, so number 9 has index 0 of 5 and velocities 65 to
            // 96.
            int number = 1;
            for (int layer = 0; layer < 4; ++layer)
            {
                const char* word = layer == 0 ? part.softestLayerWord : upperLayerWords[layer - 1];
                for (int i = 0; i < part.layers[layer]; ++i, ++number)
                    catalogue.push_back(describe(library, part.piece, part.midiNote,
                                                 prefix + expandPattern(part.pattern, number, word),
                                                 layerVelocities[layer][0], layerVelocities[layer][1], i,
                                                 part.layers[layer]));
            }
            // The single pedal recording of the Standard library follows its hi-hats.
            if (library == SampleLibrary::standard && part.piece == DrumPiece::hiHatHalfOpen)
                catalogue.push_back(describe(library, DrumPiece::hiHatPedal, 44,
                                             "SampleLibraries/Standard/HiHat_Pedal/Hihat_Foot_01_[hard].flac",
                                             1, 127, 0, 1));
        }
    };
    addParts(SampleLibrary::standard);
    addParts(SampleLibrary::jazz);

    // The clicks give their resource names directly instead of deriving them from a path, and a
    // single recording covers the whole velocity range.
    catalogue.push_back({"", "metronome_flac", SampleLibrary::click, DrumPiece::metronome, 75, 1, 127, 0, 1});
    catalogue.push_back(
        {"", "metronome_high_flac", SampleLibrary::click, DrumPiece::metronomeHigh, 76, 1, 127, 0, 1});
    return catalogue;
}
} // namespace

// "Jazz/Kick/Kick 1_[xsft].flac" first becomes "Jazz_Kick_Kick_1__xsft__flac" and, once double
// underscores are collapsed, "Jazz_Kick_Kick_1_xsft_flac".
std::string resourceNameFromPath(const std::string& path)
{
    std::string name;
    for (char c : path)
    {
        // A hyphen vanishes without leaving an underscore: "Hi_Floor_Tom 1-Tom03_01" gives
        // "Hi_Floor_Tom_1Tom03_01".
        if (c == '-')
            continue;
        name.push_back(c == '/' || c == '[' || c == ']' || c == ' ' || c == '.' ? '_' : c);
    }
    replaceAll(name, "__", "_");
    // These three replacements cover folders whose resource names differ from their paths. The
    // Jazz path "Ride_Bell/Ride_Bel 1", for example, ends up as "Ride_Bel_Ride_Bel_1"; the
    // Standard ride bell keeps "Ride_Bell", as its name lacks the "Jazz_" prefix.
    replaceAll(name, "HiHat_Pedal_Hihat", "Pedal_HH_Hihat");
    replaceAll(name, "Jazz_Ride_Bell_Ride", "Jazz_Ride_Bel_Ride");
    replaceAll(name, "HiHat_Pedal_Pedal_HH", "Pedal_HH_Pedal_HH");
    return name;
}

// "ab" gives 97 * 31 + 98 = 3105, and an empty name gives 0. Bytes from 0x80 up count as negative
// whatever the platform's plain char is, and the unsigned arithmetic wraps modulo 2^32. The name
// must end in a null character.
std::uint32_t resourceNameHash(const char* name)
{
    std::uint32_t hash = 0;
    for (; *name != '\0'; ++name)
        hash = hash * 31u +
               static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*name)));
    return hash;
}

const std::vector<SampleDescription>& sampleCatalogue()
{
    // Initialisation of a local static runs once even if several threads make the first call, and
    // the constant list keeps references to its entries valid until static destruction.
    static const std::vector<SampleDescription> catalogue = buildCatalogue();
    return catalogue;
}
} // namespace kadenzo
