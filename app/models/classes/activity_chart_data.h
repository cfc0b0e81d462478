#pragma once

#include "models/classes/summary_dynamic_consistency.h"
#include "models/enums/activity_type.h"

#include <QDate>
#include <QList>

#include <cstdint>

namespace kadenzo
{

// The records the activity charts draw, one per day (per month in the year
// view), built by ActivityModel and only read by the charts.

struct PlaytimeEntry
{
    PlaytimeType type = PlaytimeType::freePlay;
    std::int64_t seconds = 0;
};

// A day's play time: two entries, free play first, then courses. `date` is
// the day, or the first of the month in the year view.
struct PlaytimeDay
{
    QDate date;
    QList<PlaytimeEntry> entries;

    std::int64_t totalSeconds() const
    {
        std::int64_t total = 0;
        for (const PlaytimeEntry& entry : entries)
        {
            total += entry.seconds;
        }
        return total;
    }
};

// An interval's timing accuracy, 0..1 as the server reports it (0 where
// nothing was played).
struct TimingAccuracyItem
{
    double value = 0.0;
    QDate date;
};

struct DynamicConsistencyData
{
    double value = 0.0; // 0..1 as the server reports it; 0 where nothing was played
    DynamicConsistencyType type = DynamicConsistencyType::hands;
};

// An interval's dynamic consistency: hands first, then feet.
struct DynamicConsistencyDay
{
    QList<DynamicConsistencyData> values;
    QDate date;
};

} // namespace kadenzo
