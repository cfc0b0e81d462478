#pragma once

namespace kadenzo
{

// How a chapter level is practised; the index is stored under "practiceMode".
enum class PracticeMode
{
    guidedPractice = 0,
    freePractice = 1,
};

inline constexpr const char* kPracticeModeKey = "practiceMode";

// The stored index back to a kind; anything unknown is guided practice.
constexpr PracticeMode practiceModeFromIndex(int index)
{
    return index == 1 ? PracticeMode::freePractice : PracticeMode::guidedPractice;
}

} // namespace kadenzo
