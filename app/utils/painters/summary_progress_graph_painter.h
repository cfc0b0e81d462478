#pragma once

#include "models/responses/tracking_response.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

class QPainter;

namespace kadenzo
{

// The two series of the progress graph, in this order.
enum class SummaryProgressType
{
    timingAccuracy,
    dynamicConsistency,
};

// The line graph of the attempts at one chapter level, oldest first: the
// timing accuracy (green) and the dynamic consistency (blue) of each, a
// dashed drop line per attempt, and the date of the highlighted attempt.
// It grows from the left with the reveal. Pure. UI thread (fonts).
class SummaryProgressGraphPainter
{
public:
    // `highlightBest`: on highlights the best attempt, off the latest, none no attempt.
    SummaryProgressGraphPainter(const QList<ChapterProgressResponse>& attempts, double reveal,
                                std::optional<bool> highlightBest, QString languageCode,
                                std::optional<SummaryProgressType> selected);

    // The index of the highlighted attempt, none when none is.
    std::optional<int> highlighted() const;
    // x of attempt `index` in a graph `width` wide.
    double attemptX(int index, double width) const;
    // The value the drop line of `attempt` reaches.
    double dropValue(const ChapterProgressResponse& attempt) const;

    // What one painting draws of a series, for the tests.
    struct Series
    {
        QList<QPointF> line; // the stroked polyline (the lead-in first)
        QList<QPointF> dots;
    };
    Series series(SummaryProgressType type, const QSizeF& size) const;
    // The highlighted attempt's date text and its box, when one is drawn.
    std::optional<std::pair<QString, QRectF>> dateLabel(const QSizeF& size) const;

    void paint(QPainter& painter, const QSizeF& size) const;

private:
    double plotY(double value, const QSizeF& size) const;
    double revealEdge(double width) const;

    const QList<ChapterProgressResponse>& m_attempts;
    double m_reveal;
    std::optional<bool> m_highlightBest;
    QString m_languageCode;
    std::optional<SummaryProgressType> m_selected;
};

// The axis labels beside the progress graph: 100, 50 and 0 per cent. Pure.
class SummaryProgressLeaderPainter
{
public:
    explicit SummaryProgressLeaderPainter(QString languageCode);
    void paint(QPainter& painter, const QSizeF& size) const;

private:
    QString m_languageCode;
};

} // namespace kadenzo
