#pragma once

#include "models/classes/summary_dynamic_consistency.h"

#include <QWidget>

namespace kadenzo
{

class Clock;
class GraphReveal;

// The ring graph of the statistics screens: a white disc with an inner
// shadow, a lighter disc inside it, and the hands and feet arcs growing
// from the top. 167 across. UI thread.
class DynamicConsistencyGraph : public QWidget
{
public:
    DynamicConsistencyGraph(const SummaryDynamicConsistency& consistency, Clock& clock,
                            QWidget* parent = nullptr);

    GraphReveal* reveal() const { return m_reveal; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SummaryDynamicConsistency m_consistency;
    GraphReveal* m_reveal;
};

} // namespace kadenzo
