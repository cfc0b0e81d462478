#pragma once

#include "models/responses/tracking_response.h"
#include "utils/painters/summary_progress_graph_painter.h"
#include "widgets/play_along/summary/summary_info_opener.h"

#include <QList>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QScrollArea;

namespace kadenzo
{

class Clock;
class ClockTimer;
class SummaryLegendButton;
class SummaryPanel;

// The progress panel: the timing accuracy and dynamic consistency of every
// attempt at a chapter level (oldest first) as a line graph that opens at
// the latest attempts, with a legend that shows one series alone. On the
// session summary (an expand action) it folds, starts collapsed and shows
// the score's change since the previous attempt; on the statistics screen
// it is always open, has an info button and highlights the best
// (`highlightBest` on) or the latest attempt with its date. UI thread.
class SummaryProgressWidget : public QWidget
{
    Q_OBJECT

public:
    SummaryProgressWidget(QList<ChapterProgressResponse> attempts, std::function<void()> expand,
                          SummaryInfoOpener info, std::optional<bool> highlightBest, Clock& clock,
                          QWidget* parent = nullptr);
    ~SummaryProgressWidget() override;

    bool isExpanded() const { return m_expanded; }
    std::optional<SummaryProgressType> selected() const { return m_selected; }
    // A tap on a legend entry.
    void pressType(SummaryProgressType type);

    // The score's change since the previous attempt, none with fewer than two.
    static std::optional<double> scoreChange(const QList<ChapterProgressResponse>& attempts);
    // The graph's width for `available` (the panel's inner width).
    static double graphWidth(double available, int attempts);

    SummaryPanel* panel() const { return m_panel; }
    QWidget* graph() const { return m_graph; }
    QScrollArea* scrollArea() const { return m_scroll; }
    // Null where no change is shown.
    QWidget* changeIndicator() const { return m_change; }
    QVariantAnimation* revealAnimation() { return &m_reveal; }
    double revealValue() const { return m_reveal.currentValue().toDouble(); }
    const QList<ChapterProgressResponse>& attempts() const { return m_attempts; }
    std::optional<bool> highlightBest() const { return m_highlightBest; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void toggle();
    void revealAfter(int milliseconds);
    void refreshLegend();
    void layoutGraph();

    QList<ChapterProgressResponse> m_attempts;
    std::function<void()> m_expand;
    SummaryInfoOpener m_info;
    std::optional<bool> m_highlightBest;
    Clock& m_clock;
    bool m_expanded;
    std::optional<SummaryProgressType> m_selected;
    SummaryPanel* m_panel = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_graph = nullptr;
    QWidget* m_change = nullptr;
    SummaryLegendButton* m_legend[2] = {nullptr, nullptr};
    QVariantAnimation m_reveal;
    std::unique_ptr<ClockTimer> m_revealTimer;
};

} // namespace kadenzo
