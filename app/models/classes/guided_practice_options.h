#pragma once

namespace kadenzo
{

class Preferences;

// The learner's guided-practice settings. The practice screen's option cards
// change the fields in place and store them under the keys below.
struct GuidedPracticeOptions
{
    static constexpr const char* kAdaptiveTempoKey = "adaptiveTempo";
    static constexpr const char* kAutoPauseKey = "autoPause";
    static constexpr const char* kTempoPercentageKey = "tempoPercentage";

    bool adaptiveTempo = true;    // raise the tempo after good passes
    bool autoPause = true;        // wait for the learner after a poor pass
    double chapterTempo = 0.0;    // the chapter's tempo in bpm
    double tempoPercentage = 0.7; // the fixed tempo factor without adaptive tempo

    // The stored settings (defaults where absent) with the chapter's tempo.
    static GuidedPracticeOptions loadOptions(const Preferences& preferences, double chapterTempo);
};

} // namespace kadenzo
