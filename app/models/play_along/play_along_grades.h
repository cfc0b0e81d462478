#pragma once

#include "models/classes/note_highway_summary.h"

#include <optional>

namespace kadenzo
{

class PlayAlongJudging;
class PlayableNotes;

// Grades and the session summary, from the valid hits that `judging` keeps
// against the playable notes of the song; every ratio of a song without
// playable notes is 0.
//
// UI thread only. Reads both by reference. Notifies nobody: the session does.
class PlayAlongGrades
{
public:
    PlayAlongGrades(const PlayableNotes& playable, const PlayAlongJudging& judging);

    double grade() const;
    static double scoringGrade(double timingRatio, double consistency);
    double tutorialGrade() const;
    std::optional<double> dynamicConsistencyTotal() const;
    std::optional<SummaryDynamicConsistency> dynamicConsistencySummary() const;

    // Completes `summary`, which carries the session's course, chapter,
    // difficulty, sections and lettering, with the figures of the valid hits
    // and keeps it as the result.
    void calculateSummary(NoteHighwaySummary summary);
    const std::optional<NoteHighwaySummary>& result() const { return m_result; }
    void clearResult() { m_result.reset(); }

private:
    const PlayableNotes& m_playable;
    const PlayAlongJudging& m_judging;
    std::optional<NoteHighwaySummary> m_result;
};

} // namespace kadenzo
