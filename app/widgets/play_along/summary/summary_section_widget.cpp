/*
 * Shows a song's sections in a folding panel and rebuilds the body from two pieces of state,
 * m_expanded and m_selected. toggle() and tap() change one of them and call rebuild(), which
 * replaces the body's children and then sets the panel's chevron, heights and gap to match. Taps
 * on the strip come back through tap(), so a rebuild can run while a child it replaces is still
 * handling the press.
 */
#include "widgets/play_along/summary/summary_section_widget.h"

#include "utils/styles/localization_extension.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/play_along/scrubber/big_scrubber_widget.h"
#include "widgets/play_along/scrubber/summary_small_scrubber_widget.h"
#include "widgets/play_along/summary/summary_panel.h"

#include <QHBoxLayout>
#include <QScrollBar>
#include <QVBoxLayout>

namespace kadenzo
{

namespace
{

constexpr int kCollapsed = 16;
constexpr int kExpanded = 48;
constexpr int kExpandedWithSelection = 144;
constexpr int kGapBelow = 32;
constexpr int kSide = 16;

} // namespace

SummarySectionWidget::SummarySectionWidget(NoteHighwaySummary summary,
                                           std::function<void(const Midi&)> practise, QWidget* parent)
    : QWidget(parent), m_summary(std::move(summary)), m_practise(std::move(practise))
{
    setObjectName(QStringLiteral("summarySectionWidget"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_panel = new SummaryPanel(localizations(this).songSectionTitle(), true, this);
    layout->addWidget(m_panel);
    connect(m_panel, &SummaryPanel::headerPressed, this, [this] { toggle(); });
    m_body = new QWidget;
    m_body->setObjectName(QStringLiteral("summarySectionBody"));
    m_panel->setBody(m_body);
    // Needs the panel and its body in place, and sets the first state without animation.
    rebuild(false);
}

// Gives 16 when collapsed, even with a selection kept; 48 when expanded, and 144 once a marker is
// selected.
int SummarySectionWidget::bodyHeight() const
{
    if (!m_expanded)
    {
        return kCollapsed;
    }
    return m_selected ? kExpandedWithSelection : kExpanded;
}

void SummarySectionWidget::toggle()
{
    m_expanded = !m_expanded;
    rebuild(true);
}

void SummarySectionWidget::tap(const Midi& marker)
{
    // Compared by value, so the same marker from a rebuilt strip still clears the selection.
    if (m_selected && *m_selected == marker)
    {
        m_selected.reset();
    }
    else
    {
        m_selected = marker;
    }
    rebuild(true);
}

void SummarySectionWidget::rebuild(bool animated)
{
    // Read before the old strip is dropped. It stays 0 when there is no scroll area, as on the
    // first rebuild, where m_scrubber is null.
    int offset = 0;
    if (auto* strip = qobject_cast<QScrollArea*>(m_scrubber))
    {
        offset = strip->horizontalScrollBar() ? strip->horizontalScrollBar()->value() : 0;
    }
    // A widget takes a new layout only when it has none. Deleting the layout leaves the child
    // widgets alive, so they are removed separately below.
    delete m_body->layout();
    for (QWidget* child : m_body->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    {
        // Hidden at once but deleted later, because the tap that led here may still be running
        // inside the child.
        child->hide();
        child->deleteLater();
    }
    m_scrubber = nullptr;
    m_practice = nullptr;

    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(kSide, 0, kSide, 0);
    column->setSpacing(0);
    if (!m_expanded)
    {
        m_scrubber = new SummarySmallScrubberWidget(m_summary, m_body);
        column->addWidget(m_scrubber);
    }
    else
    {
        auto* strip = new BigScrubberWidget([this](const Midi& marker) { tap(marker); },
                                            m_summary.jazzLettering, m_summary.sections, m_selected,
                                            m_summary.transitions, 0, m_summary, m_body);
        // The strip keeps where the learner scrolled it while the panel stays open.
        if (offset > 0)
        {
            strip->horizontalScrollBar()->setValue(offset);
        }
        m_scrubber = strip;
        column->addWidget(strip);
        if (m_selected)
        {
            column->addSpacing(24);
            auto* row = new QHBoxLayout;
            row->addStretch(1);
            m_practice = new KadenzoButton(KadenzoButtonStyle::secondary, KadenzoButtonSize::regular,
                                           localizations(this).practiceSelectionTitle(), m_body);
            m_practice->setObjectName(QStringLiteral("practiceSelectionButton"));
            m_practice->setOnPressed(
                [this]
                {
                    // The selection is read at the press, not captured when the button is made.
                    if (m_selected && m_practise)
                    {
                        m_practise(*m_selected);
                    }
                });
            row->addWidget(m_practice);
            row->addStretch(1);
            column->addLayout(row);
        }
    }
    column->addStretch(1);
    m_panel->setChevronUp(m_expanded);
    // The open body is laid out at 144 even without a selection and clipped to 48.
    m_panel->setBodyLayoutHeight(m_expanded ? kExpandedWithSelection : kCollapsed);
    // Body and gap together come to 16 + 32 = 48 collapsed, 48 + 32 = 80 expanded and 144 + 0 with
    // a selection.
    m_panel->setBottomGap(m_expanded && m_selected ? 0 : kGapBelow);
    m_panel->setBodyHeight(bodyHeight(), animated);
}

} // namespace kadenzo
