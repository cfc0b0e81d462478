/*
 * Redraws the whole run graph on each paint from the stored run, the selected view and the
 * reveal's progress; a change of either of the last two requests a repaint.
 */
#include "widgets/play_along/summary/dynamic_consistency_summary_graph.h"

#include "utils/context/app_context.h"
#include "widgets/play_along/summary/graph_reveal.h"

#include <QPainter>

namespace kadenzo
{

DynamicConsistencySummaryGraph::DynamicConsistencySummaryGraph(DynamicConsistencyRun run, bool compact,
                                                               Clock& clock, QWidget* parent)
    : QWidget(parent), m_run(std::move(run)), m_graphHeight(compact ? 100 : 160),
      m_reveal(new GraphReveal(clock, this))
{
    setObjectName(QStringLiteral("dynamicConsistencySummaryGraph"));
    // 140 when compact and 200 otherwise. Only the height is fixed, so the width follows the
    // layout.
    setFixedHeight(m_graphHeight + kLetterRoom);
    connect(m_reveal, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void DynamicConsistencySummaryGraph::setSelected(std::optional<SummaryDynamicConsistencyType> selected)
{
    m_selected = selected;
    update();
}

QSizeF DynamicConsistencySummaryGraph::canvasSize() const
{
    return QSizeF(width(), m_graphHeight);
}

void DynamicConsistencySummaryGraph::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Built anew for each paint, so it picks up the current locale, selection and progress.
    SummaryDynamicConsistencyPainter(m_run, appContext().locale(), m_selected, m_reveal->progress())
        .paint(painter, canvasSize());
}

} // namespace kadenzo
