/*
 * Assembles the panel once in the constructor, with a body chosen by whether run data was passed,
 * and afterwards only changes the open state and the selected view. A header press goes through
 * toggle(), which moves the panel and then informs the owner. A view button goes through
 * pressType(), which gives the graph and the button row the same selection.
 */
#include "widgets/play_along/summary/summary_dynamic_consistency_widget.h"

#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "utils/text/summary_format.h"
#include "widgets/play_along/summary/dynamic_consistency_graph.h"
#include "widgets/play_along/summary/dynamic_consistency_item.h"
#include "widgets/play_along/summary/dynamic_consistency_summary_graph.h"
#include "widgets/play_along/summary/dynamic_consistency_type_row.h"
#include "widgets/play_along/summary/summary_panel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kadenzo
{

namespace
{

const QColor kGood(0x2F, 0x84, 0x00);
const QColor kBad(0xD5, 0x00, 0x00);

} // namespace

int SummaryDynamicConsistencyWidget::openHeight(bool runVariant, bool foldable)
{
    return runVariant && foldable ? 182 : 222;
}

// The open state is taken from the member m_toggle, which is declared before it, because the
// parameter has already been moved from. The variant is noted here for later calls of
// openHeight(), as the run itself moves on to the graph.
SummaryDynamicConsistencyWidget::SummaryDynamicConsistencyWidget(
    std::optional<SummaryDynamicConsistency> consistency, std::function<void()> toggle,
    std::optional<DynamicConsistencyRun> run, SummaryInfoOpener info, Clock& clock, QWidget* parent)
    : QWidget(parent), m_consistency(std::move(consistency)), m_toggle(std::move(toggle)),
      m_info(std::move(info)), m_open(!m_toggle), m_runVariant(run.has_value())
{
    setObjectName(QStringLiteral("summaryDynamicConsistencyWidget"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The panel, graphs and button row all stay null in this case, so callers of the accessors
    // must check for it.
    if (!m_consistency)
    {
        hide();
        return;
    }
    const AppLocalizations& texts = localizations(this);
    m_panel = new SummaryPanel(texts.dynamicConsistencyTitle(), bool(m_toggle), this);
    layout->addWidget(m_panel);
    const double total = m_consistency->total;
    m_panel->setTrailingText(formatSummaryPercent(total, appContext().locale()),
                             total >= kSummaryGoodThreshold ? kGood : kBad);
    if (!m_toggle)
    {
        m_panel->setInfoAction(
            [this](QWidget* anchor)
            {
                // An empty opener is allowed: the button is still there, but a press does nothing.
                if (m_info)
                {
                    const AppLocalizations& t = localizations(this);
                    m_info(anchor, t.dynamicConsistencyTitle(), t.dynamicConsistencyDescription());
                }
            });
    }
    // The constructor's parameter of the same name hides the method, hence the explicit this.
    connect(m_panel, &SummaryPanel::headerPressed, this, [this] { this->toggle(); });

    // Has no parent until setBody() below gives it to the panel.
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (run)
    {
        auto* graphRow = new QHBoxLayout;
        graphRow->setContentsMargins(16, 0, 16, 0);
        m_runGraph = new DynamicConsistencySummaryGraph(std::move(*run), bool(m_toggle), clock, body);
        graphRow->addWidget(m_runGraph);
        column->addLayout(graphRow);
        m_typeRow = new DynamicConsistencyTypeRow(
            m_selected, [this](SummaryDynamicConsistencyType type) { pressType(type); }, body);
        column->addWidget(m_typeRow);
    }
    else
    {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 32);
        row->addStretch(1);
        m_ringGraph = new DynamicConsistencyGraph(*m_consistency, clock, body);
        row->addWidget(m_ringGraph, 0, Qt::AlignVCenter);
        row->addStretch(1);
        auto* items = new QWidget(body);
        // The open height of 222 less the row's bottom margin of 32 leaves 190, which also holds
        // the ring graph's 183.
        items->setFixedHeight(190);
        auto* itemColumn = new QVBoxLayout(items);
        itemColumn->setContentsMargins(0, 0, 0, 0);
        itemColumn->setSpacing(24);
        itemColumn->addStretch(1);
        itemColumn->addWidget(new DynamicConsistencyItem(m_consistency->hands, items));
        itemColumn->addWidget(new DynamicConsistencyItem(m_consistency->feet, items));
        itemColumn->addStretch(1);
        row->addWidget(items, 0, Qt::AlignVCenter);
        row->addStretch(1);
        column->addLayout(row);
    }
    column->addStretch(1);
    const int open = openHeight(m_runVariant, bool(m_toggle));
    m_panel->setBody(body);
    // The body is laid out at its open height even when closed, so folding clips it without
    // squeezing it. The shown height is 0 or the open height, set without animation at creation.
    m_panel->setBodyLayoutHeight(open);
    m_panel->setBodyHeight(m_open ? open : 0, false);
    m_panel->setChevronUp(m_open);
}

// With nothing selected a press selects its type; with a view selected either button goes back to
// no selection. The null checks cover the ring variant, which has no run graph or button row.
void SummaryDynamicConsistencyWidget::pressType(SummaryDynamicConsistencyType type)
{
    // Desktops have no selection haptic.
    m_selected = m_selected ? std::nullopt : std::optional(type);
    if (m_typeRow)
    {
        m_typeRow->setSelected(m_selected);
    }
    if (m_runGraph)
    {
        m_runGraph->setSelected(m_selected);
    }
}

void SummaryDynamicConsistencyWidget::toggle()
{
    if (!m_toggle)
    {
        return;
    }
    // The state and the panel change before the callback runs, so the callback already sees the
    // new isOpen().
    m_open = !m_open;
    m_panel->setChevronUp(m_open);
    // Passing true is enough here, since a panel without a callback has returned above.
    m_panel->setBodyHeight(m_open ? openHeight(m_runVariant, true) : 0);
    m_toggle();
}

} // namespace kadenzo
