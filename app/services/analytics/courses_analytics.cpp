/*
 * Gives a group of usage events typed functions, so that callers pass named arguments instead of a
 * bare list of values. Each function forwards at once to AnalyticsCatalogue::log with its own
 * event. The order inside the braces must equal the key order of that event's catalogue row,
 * because values and keys are paired by position. Nothing is stored here, and the controller stays
 * the caller's.
 */
#include "services/analytics/courses_analytics.h"

#include "services/analytics/analytics_catalogue.h"

namespace kadenzo
{

// Sends the event without parameters. To report a value as well, its catalogue row needs the key
// and a keyCount of 1 together with the value passed here.
void CoursesAnalytics::bpmChanged(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::bpmChanged);
}

void CoursesAnalytics::drumPlaybackVolumeChanged(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::drumPlaybackVolumeChanged);
}

void CoursesAnalytics::drumVolumeChanged(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::drumVolumeChanged);
}

void CoursesAnalytics::metronomeVolumeChanged(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::metronomeVolumeChanged);
}

void CoursesAnalytics::instrumentalVolumeChanged(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::instrumentalVolumeChanged);
}

void CoursesAnalytics::vocalVolumeChanged(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::vocalVolumeChanged);
}

void CoursesAnalytics::practiceSong(const QString& course, int chapter, const QString& difficulty,
                                    const QString& songName, AnalyticsController& controller)
{
    // Matches the keys course, chapter, difficulty and song_name. The chapter travels as an
    // integer, so 3 is sent as "3".
    AnalyticsCatalogue::log(controller, AnalyticsEvent::practiceSong,
                            {course, chapter, difficulty, songName});
}

void CoursesAnalytics::performSong(const QString& course, int chapter, const QString& difficulty,
                                   const QString& songName, AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::performSong, {course, chapter, difficulty, songName});
}

void CoursesAnalytics::sectionLoopChanged(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::sectionLoopChanged);
}

void CoursesAnalytics::chapterTapped(const QString& course, int chapter, AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::chapterTapped, {course, chapter});
}

void CoursesAnalytics::activitySwitchedInterval(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::activitySwitchedInterval);
}

void CoursesAnalytics::activitySwitchedType(const QString& from, const QString& to,
                                            AnalyticsController& controller)
{
    // Both values are texts, so swapping them would compile and report the switch backwards.
    AnalyticsCatalogue::log(controller, AnalyticsEvent::activitySwitchedType, {from, to});
}

void CoursesAnalytics::songStatisticsTapped(const QString& course, int chapter, const QString& difficulty,
                                            const QString& songName, AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::songStatisticsTapped,
                            {course, chapter, difficulty, songName});
}

void CoursesAnalytics::songInfoTapped(const QString& course, int chapter, const QString& songName,
                                      AnalyticsController& controller)
{
    // This row has no difficulty key, so the song name is the third value here and not the fourth
    // as in practiceSong.
    AnalyticsCatalogue::log(controller, AnalyticsEvent::songInfoTapped, {course, chapter, songName});
}

void CoursesAnalytics::courseTapped(const QString& course, AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::courseTapped, {course});
}

void CoursesAnalytics::noteHighwayCancelled(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::noteHighwayCancelled);
}

void CoursesAnalytics::activityTapped(bool signedIn, AnalyticsController& controller)
{
    // The truth value is sent as "Yes" or "No" under signed_in.
    AnalyticsCatalogue::log(controller, AnalyticsEvent::activityTapped, {signedIn});
}

void CoursesAnalytics::coursesTapped(bool signedIn, AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::coursesTapped, {signedIn});
}

void CoursesAnalytics::performanceFinished(double score, const QString& course, int chapter,
                                           const QString& difficulty, const QString& songName,
                                           AnalyticsController& controller)
{
    // The score comes first, unlike in the other song events. As a real it keeps a decimal point
    // when whole: 95 is sent as "95.0". Five values fill a row completely, so a sixth would need a
    // larger kMaxKeys.
    AnalyticsCatalogue::log(controller, AnalyticsEvent::performanceFinished,
                            {score, course, chapter, difficulty, songName});
}

void CoursesAnalytics::resetScore(AnalyticsController& controller)
{
    AnalyticsCatalogue::log(controller, AnalyticsEvent::resetScore);
}

} // namespace kadenzo
