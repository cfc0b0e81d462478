#pragma once

#include "services/localization/text_lookup.h"

#include "models/classes/midi.h"
#include "models/classes/note_hit.h"
#include "models/classes/summary_dynamic_consistency.h"
#include "models/classes/summary_timing_accuracy.h"
#include "models/database/chapter.h"
#include "models/database/course.h"
#include "models/database/difficulty.h"

#include <QList>
#include <QString>

#include <optional>

namespace kadenzo
{

// The score of one song-structure marker. The marker is carried so that
// the scrubbers look scores up by marker, not by position among sections.
struct SummarySectionScore
{
    Midi marker;
    bool isTransition = false; // marker note 25
    bool passed = false;
};

// The result of one performance. Immutable once built.
struct NoteHighwaySummary
{
    double grade = 0.0;
    QList<SummarySectionScore> sectionScores;
    SummaryTimingAccuracy timing;
    std::optional<SummaryDynamicConsistency> dynamicConsistency;
    Course course;
    Chapter chapter;
    Difficulty difficulty;
    QList<Midi> sections;
    QList<Midi> transitions;
    QList<NoteHit> hits;
    bool jazzLettering = false;

    // Above 0.6, above 0.8 at the challenging level.
    bool passed() const;
    // 0 to 4.
    int tensionRods() const;
    // The score of that marker, none when the run had no such marker.
    std::optional<SummarySectionScore> scoreFor(const Midi& marker) const;
    // "<course> Ch.<n> - <level>", with the level's localised name.
    QString songDescription(const QString& levelName, const TextLookup& texts) const;
};

} // namespace kadenzo
