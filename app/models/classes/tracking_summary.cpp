/*
 * Condenses the server's note counts into the timing and dynamics summaries of a run, giving 0
 * where there are no notes to divide by.
 */
#include "models/classes/tracking_summary.h"

namespace kadenzo
{

SummaryTimingAccuracy summaryTimingAccuracy(const TrackingDetailsResponse& details)
{
    SummaryTimingAccuracy timing;
    // No streak item is made and noteCount stays 0; a caller that needs them has to add them.
    timing.items = {{SummaryTimingAccuracyType::perfect, int(details.perfectNotes)},
                    {SummaryTimingAccuracyType::early, int(details.earlyNotes)},
                    {SummaryTimingAccuracyType::late, int(details.lateNotes)},
                    {SummaryTimingAccuracyType::missed, int(details.missedNotes)},
                    {SummaryTimingAccuracyType::misplayed, int(details.misplayedNotes)}};
    // Misplayed notes are listed but not counted here: 80 perfect, 10 early, 5 late and 5 missed
    // give 0.8 however many were misplayed.
    const std::int64_t judged =
        details.perfectNotes + details.earlyNotes + details.lateNotes + details.missedNotes;
    timing.ratio = judged > 0 ? double(details.perfectNotes) / double(judged) : 0.0;
    return timing;
}

SummaryDynamicConsistency summaryDynamicConsistency(const TrackingItemResponse& item)
{
    SummaryDynamicConsistency dynamics;
    // The last value tells a consistency of 0 from having no notes at all.
    dynamics.hands = {DynamicConsistencyType::hands, item.dynamicConsistencyHands, item.totalNotesHands > 0};
    dynamics.feet = {DynamicConsistencyType::feet, item.dynamicConsistencyFeet, item.totalNotesFeet > 0};
    const std::int64_t notes = item.totalNotesHands + item.totalNotesFeet;
    // The total is weighted by note count: hands 0.9 over 300 notes and feet 0.5 over 100 give (50
    // + 270) / 400 = 0.8, not the plain mean of 0.7.
    dynamics.total = notes < 1 ? 0.0
                               : (item.dynamicConsistencyFeet * double(item.totalNotesFeet) +
                                  item.dynamicConsistencyHands * double(item.totalNotesHands)) /
                                     double(notes);
    return dynamics;
}

} // namespace kadenzo
