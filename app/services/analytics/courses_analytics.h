#pragma once

#include "services/analytics/analytics_controller.h"

#include <QString>

namespace kadenzo
{

// Usage events of courses, play-along and the activity screen.
//
// Each method sends its event with the values given in the order of its
// parameter keys to `controller`, the app's gateway the caller was handed.
// Never blocks, never fails towards the caller.
// UI thread only.
class CoursesAnalytics
{
public:
    // "bpm_changed" (no parameters).
    static void bpmChanged(AnalyticsController& controller);
    // "drum_playback_volume_changed" (no parameters).
    static void drumPlaybackVolumeChanged(AnalyticsController& controller);
    // "drum_volume_changed" (no parameters).
    static void drumVolumeChanged(AnalyticsController& controller);
    // "metronome_volume_changed" (no parameters).
    static void metronomeVolumeChanged(AnalyticsController& controller);
    // "instrumental_volume_changed" (no parameters).
    static void instrumentalVolumeChanged(AnalyticsController& controller);
    // "vocal_volume_changed" (no parameters).
    static void vocalVolumeChanged(AnalyticsController& controller);
    // "practice_song" (course, chapter, difficulty, song_name). `chapter`: the level number; `difficulty`:
    // "Basic", "Moderate" or "Challenging".
    static void practiceSong(const QString& course, int chapter, const QString& difficulty,
                             const QString& songName, AnalyticsController& controller);
    // "perform_song" (course, chapter, difficulty, song_name). `chapter`: the level number; `difficulty`:
    // "Basic", "Moderate" or "Challenging".
    static void performSong(const QString& course, int chapter, const QString& difficulty,
                            const QString& songName, AnalyticsController& controller);
    // "section_loop_changed" (no parameters).
    static void sectionLoopChanged(AnalyticsController& controller);
    // "chapter_tapped" (course, chapter).
    static void chapterTapped(const QString& course, int chapter, AnalyticsController& controller);
    // "activity_switched_interval" (no parameters).
    static void activitySwitchedInterval(AnalyticsController& controller);
    // "activity_switched_type" (from, to). Localised names of the interval shown before and of the tapped
    // one.
    static void activitySwitchedType(const QString& from, const QString& to, AnalyticsController& controller);
    // "song_statistics_tapped" (course, chapter, difficulty, song_name).
    static void songStatisticsTapped(const QString& course, int chapter, const QString& difficulty,
                                     const QString& songName, AnalyticsController& controller);
    // "song_info_tapped" (course, chapter, song_name).
    static void songInfoTapped(const QString& course, int chapter, const QString& songName,
                               AnalyticsController& controller);
    // "course_tapped" (course).
    static void courseTapped(const QString& course, AnalyticsController& controller);
    // "note_highway_cancelled" (no parameters).
    static void noteHighwayCancelled(AnalyticsController& controller);
    // "activity_tapped" (signed_in). `signedIn`: a user is signed in and verified.
    static void activityTapped(bool signedIn, AnalyticsController& controller);
    // "courses_tapped" (signed_in). `signedIn`: a user is signed in and verified.
    static void coursesTapped(bool signedIn, AnalyticsController& controller);
    // "performance_finished" (score, course, chapter, difficulty, song_name).
    static void performanceFinished(double score, const QString& course, int chapter,
                                    const QString& difficulty, const QString& songName,
                                    AnalyticsController& controller);
    // "reset_score" (no parameters).
    static void resetScore(AnalyticsController& controller);
};

} // namespace kadenzo
