#pragma once

#include <QList>

namespace kadenzo
{

// The rows of the timing breakdown, in the order the panel colours them.
enum class SummaryTimingAccuracyType
{
    streak,
    perfect,
    early,
    late,
    missed,
    misplayed,
};

struct SummaryTimingAccuracyItem
{
    SummaryTimingAccuracyType type = SummaryTimingAccuracyType::perfect;
    int count = 0;
};

// The timing breakdown of a run: the share of perfect notes, the number of
// notes of the song and one item per row.
struct SummaryTimingAccuracy
{
    double ratio = 0.0;
    int noteCount = 0;
    QList<SummaryTimingAccuracyItem> items;
};

} // namespace kadenzo
