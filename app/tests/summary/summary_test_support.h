/*
 * Builds fixed summary data without any randomness, so that tests can expect exact texts and
 * numbers, and ends animations without waiting for them. result() puts a whole session together
 * from marker() and hit(), while attempts() makes a progress list out of attempt(). Each call
 * returns a fresh value, which a test may change before it opens a screen with it.
 */
#pragma once

// Results and attempts of the summary tests; screenshots as the shared
// widgets' tests take them.

#include "shared_widgets/shared_widgets_test_support.h"

#include "models/classes/note_highway_summary.h"
#include "models/responses/tracking_response.h"

#include <QAbstractAnimation>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <cmath>

#include <gtest/gtest.h>

namespace kadenzo::test
{

inline Midi marker(std::int64_t index, std::int64_t note, double timestamp, double duration)
{
    Midi midi;
    midi.index = index;
    midi.note = note;
    midi.timestamp = timestamp;
    midi.duration = duration;
    return midi;
}

// Without a consistency value the hit counts as missed, with one as perfect; the other accuracies
// do not occur.
inline NoteHit hit(double timestamp, std::optional<double> consistency, std::int64_t velocity = 90,
                   std::uint32_t color = 0xFF007FD5)
{
    NoteHit result;
    result.timestamp = timestamp;
    result.time = timestamp + 1000.0; // the library's message clock, far off the song axis
    result.dynamicConsistency = consistency;
    result.velocity = velocity;
    result.color = color;
    result.timingAccuracy = consistency ? TimingAccuracy::perfect : TimingAccuracy::missed;
    return result;
}

// A song of Verse (1), Chorus (4), Verse, Chorus, Bridge (7) over 100 s with
// one transition (25) between the first two sections; the sections passed
// as given.
inline NoteHighwaySummary result(double grade, const QString& level = QStringLiteral("Moderate"),
                                 QList<bool> passed = {true, false, true, true, false})
{
    NoteHighwaySummary summary;
    summary.grade = grade;
    summary.course.title = QStringLiteral("Rock Foundations");
    summary.chapter.level = 3;
    summary.chapter.songTitle = QStringLiteral("Thunder Road Shuffle");
    summary.difficulty.difficulty = level;
    const std::int64_t notes[] = {1, 4, 1, 4, 7};
    for (int i = 0; i < 5; ++i)
    {
        const Midi section = marker(100 + i, notes[i], i * 20.0, 20.0);
        summary.sections.append(section);
        // QList::value() gives false beyond the end, so a short list leaves the remaining sections
        // failed: {true} passes only the first Verse.
        summary.sectionScores.append({section, false, passed.value(i)});
    }
    // Runs from 18 to 22 s, across the border at 20 s, and is passed whatever the caller gives for
    // the sections.
    const Midi transition = marker(200, 25, 18.0, 4.0);
    summary.transitions.append(transition);
    summary.sectionScores.append({transition, true, true});
    summary.timing.ratio = 0.72;
    // The counts below fit this total without the streak: 296 + 41 + 37 + 26 + 12 = 412, and 296 /
    // 412 gives the ratio of about 0.72.
    summary.timing.noteCount = 412;
    summary.timing.items = {
        {SummaryTimingAccuracyType::streak, 58}, {SummaryTimingAccuracyType::perfect, 296},
        {SummaryTimingAccuracyType::early, 41},  {SummaryTimingAccuracyType::late, 37},
        {SummaryTimingAccuracyType::missed, 26}, {SummaryTimingAccuracyType::misplayed, 12}};
    SummaryDynamicConsistency dynamics;
    dynamics.hands = {DynamicConsistencyType::hands, 0.74, true};
    dynamics.feet = {DynamicConsistencyType::feet, 0.52, true};
    dynamics.total = 0.68;
    summary.dynamicConsistency = dynamics;
    const std::uint32_t colors[] = {0xFF007FD5, 0xFF00D900, 0xFF7B00CC, 0xFFFFCE00};
    for (int i = 0; i < 160; ++i)
    {
        // Stays between 0.25 and 0.85. The hits run from 0.3 to 95.7 s, inside the song, and every
        // 17th from the first is a miss, 10 of the 160.
        const double consistency = 0.55 + 0.3 * std::sin(i / 9.0) * std::sin(i / 23.0);
        summary.hits.append(hit(i * 0.6 + 0.3, i % 17 == 0 ? std::nullopt : std::optional(consistency),
                                60 + (i * 37) % 60, colors[i % 4]));
    }
    return summary;
}

inline ChapterProgressResponse attempt(double score, std::optional<double> timing,
                                       std::optional<double> consistency, std::int64_t timestamp = 1709640000)
{
    ChapterProgressResponse result;
    result.score = score;
    result.timingAccuracy = timing;
    result.dynamicConsistency = consistency;
    result.timestamp = timestamp;
    return result;
}

inline QList<ChapterProgressResponse> attempts(int count)
{
    QList<ChapterProgressResponse> list;
    for (int i = 0; i < count; ++i)
    {
        // Scores rise evenly from 0.4 to 0.9, so six attempts step by 0.1, one day apart. The
        // max() avoids dividing by zero for a single attempt, which scores 0.4; a count of 0 gives
        // an empty list.
        list.append(attempt(0.4 + 0.5 * i / std::max(1, count - 1), 0.35 + 0.02 * (i % 7) + 0.4 * i / count,
                            0.5 + 0.15 * std::sin(i), 1709640000 + i * 86400));
    }
    return list;
}

// Lets an animation reach its end at once.
inline void finish(QAbstractAnimation& animation)
{
    if (animation.state() != QAbstractAnimation::Running)
    {
        animation.start();
    }
    // Reaching the total duration stops the animation and emits finished. An endless animation
    // reports -1 here and would be left running at its start.
    animation.setCurrentTime(animation.totalDuration());
}

} // namespace kadenzo::test
