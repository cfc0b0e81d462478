#pragma once

namespace kadenzo
{

// The interval the activity statistics show.
enum class ActivityType
{
    day,
    week,
    month,
    year,
};

// The two kinds of play time, in the order the charts list them.
enum class PlaytimeType
{
    freePlay,
    courses,
};

// Which empty state an interval without play shows: nothing played yet
// today, or a day gone by without play.
enum class ActivityNoDataType
{
    noData,
    missed,
};

} // namespace kadenzo
