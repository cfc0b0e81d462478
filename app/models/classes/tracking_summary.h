#pragma once

#include "models/classes/summary_dynamic_consistency.h"
#include "models/classes/summary_timing_accuracy.h"
#include "models/responses/tracking_response.h"

namespace kadenzo
{

// The result panels' figures of a period's statistics (a day of the activity
// statistics, a chapter level's attempt). Pure functions; any thread.

// Items perfect, early, late, missed and misplayed with their counts (no
// streak item); the ratio is perfect over perfect + early + late + missed
// (misplayed notes do not count), 0 without such notes; the note count 0.
SummaryTimingAccuracy summaryTimingAccuracy(const TrackingDetailsResponse& details);

// The hands' and the feet's consistency, each marked with whether there were
// notes of that kind, and their average weighted by the note counts (0
// without notes).
SummaryDynamicConsistency summaryDynamicConsistency(const TrackingItemResponse& item);

} // namespace kadenzo
