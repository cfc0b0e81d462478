/*
 * Builds the strip once from the given markers and afterwards only changes its selection and
 * scroll offset. The constructor puts the section items side by side, lets each transition choose
 * its own x, and hands the finished strip to the scroll area. The strip owns the boxes; m_items
 * and m_transitions only point to them, for passing on a selection and for finding a box by its
 * marker.
 */
#include "widgets/play_along/scrubber/big_scrubber_widget.h"

#include "utils/context/draggable_scroll_behavior.h"
#include "widgets/play_along/scrubber/big_scrubber_item.h"
#include "widgets/play_along/scrubber/big_scrubber_transition.h"

#include <QScrollBar>

namespace kadenzo
{

int BigScrubberWidget::itemWidth(int index, int count)
{
    return BigScrubberItem::widthFor(index, count);
}

// A summary drops the gaps at the ends and is passed on to the boxes, which take their summary
// look from it.
BigScrubberWidget::BigScrubberWidget(std::function<void(const Midi&)> tapped, bool jazzLettering,
                                     QList<Midi> sections, std::optional<Midi> selected,
                                     QList<Midi> transitions, int initialOffset,
                                     std::optional<NoteHighwaySummary> summary, QWidget* parent, Clock* clock)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("bigScrubber"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    viewport()->setAutoFillBackground(false);
    applyDraggableScrollBehavior(this);
    const bool inSummary = summary.has_value();

    auto* strip = new QWidget;
    strip->setObjectName(QStringLiteral("bigScrubberStrip"));
    strip->setAutoFillBackground(false);
    int x = inSummary ? 0 : kSessionGap;
    // Letters follow the kinds of section in the order they first appear.
    QList<std::int64_t> distinctNotes;
    for (const Midi& section : sections)
    {
        // The section's own note is added before its item is built, so the list handed over holds
        // it: notes 60, 62, 60 give the lists 60, then 60 62, then 60 62 again.
        if (!distinctNotes.contains(section.note))
        {
            distinctNotes.append(section.note);
        }
        auto* item = new BigScrubberItem(summary, selected, sections, section, tapped, distinctNotes,
                                         jazzLettering, strip, clock);
        item->move(x, 0);
        x += item->width();
        m_items.append(item);
    }
    if (!inSummary)
    {
        x += kSessionGap;
    }
    for (const Midi& transition : transitions)
    {
        auto* box =
            new BigScrubberTransition(summary, selected, transitions, transition, tapped, strip, clock);
        // The box has set its x from its index; only y is centred here, at (48 - 36) / 2 = 6.
        box->move(box->x(), (kHeight - BigScrubberTransition::kHeight) / 2);
        box->raise();
        m_transitions.append(box);
    }
    // The scroll area doesn't resize the strip, so its full width has to be set here for the
    // scroll range to cover it.
    strip->resize(x, kHeight);
    setWidget(strip);
    setFixedHeight(kHeight);
    setOffset(initialOffset);
}

void BigScrubberWidget::setSelected(const std::optional<Midi>& selected)
{
    for (BigScrubberItem* item : m_items)
    {
        item->setSelected(selected);
    }
    for (BigScrubberTransition* transition : m_transitions)
    {
        transition->setSelected(selected);
    }
}

void BigScrubberWidget::setOffset(int offset)
{
    // The scroll bar limits the value to its range. Asking for 500 while the range is still empty
    // leaves it at 0, so 500 is remembered and tried again at the next resize.
    horizontalScrollBar()->setValue(offset);
    if (horizontalScrollBar()->value() == offset)
    {
        m_wantedOffset.reset();
    }
    else
    {
        m_wantedOffset = offset;
    }
}

void BigScrubberWidget::resizeEvent(QResizeEvent* event)
{
    // The base class updates the scroll range, so it has to run before the offset is tried again.
    QScrollArea::resizeEvent(event);
    if (m_wantedOffset)
    {
        setOffset(*m_wantedOffset);
    }
}

int BigScrubberWidget::offset() const
{
    return horizontalScrollBar()->value();
}

// Sections are searched before transitions and the first equal marker wins; null when neither list
// has it.
QWidget* BigScrubberWidget::viewOf(const Midi& marker) const
{
    for (BigScrubberItem* item : m_items)
    {
        if (item->section() == marker)
        {
            return item;
        }
    }
    for (BigScrubberTransition* transition : m_transitions)
    {
        if (transition->transition() == marker)
        {
            return transition;
        }
    }
    return nullptr;
}

// Looks at sections only: a transition or an unknown marker gives an empty string.
QString BigScrubberWidget::letterOf(const Midi& section) const
{
    for (BigScrubberItem* item : m_items)
    {
        if (item->section() == section)
        {
            return item->letter();
        }
    }
    return {};
}

QColor BigScrubberWidget::fillOf(const Midi& marker) const
{
    for (BigScrubberItem* item : m_items)
    {
        if (item->section() == marker)
        {
            return item->fill();
        }
    }
    for (BigScrubberTransition* transition : m_transitions)
    {
        if (transition->transition() == marker)
        {
            return transition->fill();
        }
    }
    // An unknown marker gives an invalid colour.
    return {};
}

} // namespace kadenzo
