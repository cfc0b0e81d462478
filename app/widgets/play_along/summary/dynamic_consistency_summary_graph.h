#pragma once

#include "utils/painters/summary_dynamic_consistency_painter.h"

#include <QWidget>

#include <optional>

namespace kadenzo
{

class Clock;
class GraphReveal;

// The run graph of a result (SummaryDynamicConsistencyPainter), 100 high
// when compact and 160 otherwise, with room for the section letters below.
// UI thread.
class DynamicConsistencySummaryGraph : public QWidget
{
public:
    DynamicConsistencySummaryGraph(DynamicConsistencyRun run, bool compact, Clock& clock,
                                   QWidget* parent = nullptr);

    void setSelected(std::optional<SummaryDynamicConsistencyType> selected);
    std::optional<SummaryDynamicConsistencyType> selected() const { return m_selected; }
    GraphReveal* reveal() const { return m_reveal; }
    const DynamicConsistencyRun& run() const { return m_run; }
    // The painter's canvas (the graph without the letters' room).
    QSizeF canvasSize() const;

    static constexpr int kLetterRoom = 40;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DynamicConsistencyRun m_run;
    int m_graphHeight;
    std::optional<SummaryDynamicConsistencyType> m_selected;
    GraphReveal* m_reveal;
};

} // namespace kadenzo
