/*
 * Derives what a finished performance shows from its stored grade, section scores and course data,
 * computing each value anew on every call.
 */
#include "models/classes/note_highway_summary.h"

#include "services/localization/text_lookup.h"

#include <algorithm>

namespace kadenzo
{

bool NoteHighwaySummary::passed() const
{
    // Both limits are exclusive: a grade of exactly 0.6 does not pass.
    return difficulty.level() == ChapterLevel::challenging ? grade > 0.8 : grade > 0.6;
}

int NoteHighwaySummary::tensionRods() const
{
    // The conversion to int cuts the fraction: 0.5 gives 2.5, so 2 rods; 0.8 and above give 4.
    return int(std::clamp(grade * 5.0, 0.0, 4.0));
}

std::optional<SummarySectionScore> NoteHighwaySummary::scoreFor(const Midi& marker) const
{
    for (const SummarySectionScore& score : sectionScores)
    {
        if (score.marker == marker)
        {
            return score;
        }
    }
    return std::nullopt;
}

QString NoteHighwaySummary::songDescription(const QString& levelName, const TextLookup& texts) const
{
    return QStringLiteral("%1 %2%3 - %4")
        .arg(course.title, textOf(texts, QStringLiteral("chapterShort")))
        .arg(chapter.level)
        .arg(levelName);
}

} // namespace kadenzo
