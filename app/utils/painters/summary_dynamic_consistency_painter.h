#pragma once

#include "models/classes/midi.h"
#include "models/classes/note_hit.h"

#include <QList>
#include <QLocale>
#include <QPointF>
#include <QSizeF>

#include <optional>

class QPainter;

namespace kadenzo
{

// What the run graph shows of a result; none shows both.
enum class SummaryDynamicConsistencyType
{
    volume,
    dynamicConsistency,
};

// The run whose dynamics the graph draws: its valid hits, the song's
// section markers and the lettering rule of its course.
struct DynamicConsistencyRun
{
    QList<NoteHit> hits;
    QList<Midi> sections;
    bool jazzLettering = false;
};

// The values of the rolling consistency line at hit `position` of `values`:
// all of them when there are 40 or fewer, else a window of 40 that slides
// evenly from the first 40 at the first hit to the last 40 at the last.
QList<double> rollingConsistencies(const QList<double>& values, int position);

// The run graph of a result: the sections as alternating bands with their
// letters, three percent grid lines, every hit's velocity as a dot in its
// drum's colour and the rolling consistency as a line. Hits are placed by
// their song time. Pure. UI thread (fonts).
class SummaryDynamicConsistencyPainter
{
public:
    SummaryDynamicConsistencyPainter(const DynamicConsistencyRun& run, const QLocale& locale,
                                     std::optional<SummaryDynamicConsistencyType> selected, double progress);

    // The song's end: the last marker's time plus its duration (0 without).
    static double songEnd(const QList<Midi>& sections);
    // The letters of the markers in order: repeated kinds share a letter.
    static QStringList sectionLetters(const QList<Midi>& sections, bool jazzLettering);

    // What one painting places, for the tests.
    struct Point
    {
        QPointF dot;
        QPointF line;
    };
    QList<Point> points(const QSizeF& size) const;

    void paint(QPainter& painter, const QSizeF& size) const;

private:
    const DynamicConsistencyRun& m_run;
    QLocale m_locale;
    std::optional<SummaryDynamicConsistencyType> m_selected;
    double m_progress;
};

} // namespace kadenzo
