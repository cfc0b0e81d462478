#pragma once

#include <nlohmann/json.hpp>

namespace kadenzo::test
{

// The server's answers for the courses of the tests: course 3 holds chapter
// 17 at 96 bpm in 4/4, whose basic part 7 holds the loops.

// Chapter 17 with `loops` in its basic part.
inline nlohmann::json chapterAnswer(const nlohmann::json& loops, const char* songTitle = "Song",
                                    const char* artist = "Band")
{
    return {{"id", 17},
            {"level", 1},
            {"title", "Chapter"},
            {"description", "A song"},
            {"bpms", "96"},
            {"bpm", 96},
            {"songTitle", songTitle},
            {"timeSignatures", {"4/4"}},
            {"artist", artist},
            {"hasVocals", true},
            {"hasInstrumentals", true},
            {"hasAlbumArt", false},
            {"earnedBasicTensionRods", 0},
            {"earnedModerateTensionRods", 0},
            {"drumHead", false},
            {"parts", {{{"id", 7}, {"difficulty", "Basic"}, {"unlocked", true}, {"loops", loops}}}}};
}

// Course 3, its one chapter not listed.
inline nlohmann::json courseAnswer()
{
    return {{"id", 3},
            {"level", 1},
            {"title", "Course"},
            {"description", ""},
            {"chapterCount", 1},
            {"earnedTensionRods", 0},
            {"earnedDrumHeads", 0},
            {"earnedDrumKeys", 0},
            {"chapters", nullptr}};
}

} // namespace kadenzo::test
