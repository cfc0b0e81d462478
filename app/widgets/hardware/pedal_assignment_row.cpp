/*
 * Builds one line with the pedal's title at the left and its two choices pushed to the right by a
 * stretch. A choice's tap calls the callback with that choice's item and the row's direction. The
 * mark is decided at construction, from `selected`.
 */
#include "widgets/hardware/pedal_assignment_row.h"

#include "utils/styles/theme.h"
#include "widgets/hardware/pedal_content.h"
#include "widgets/hardware/pedal_radio_choice.h"
#include "widgets/page/styled_label.h"

#include <QHBoxLayout>

namespace kadenzo
{

PedalAssignmentRow::PedalAssignmentRow(PedalAssignmentDirection direction,
                                       std::optional<PedalAssignmentItem> selected, Callback onChanged,
                                       QWidget* parent)
    : QWidget(parent), m_direction(direction)
{
    setObjectName(direction == PedalAssignmentDirection::left ? QStringLiteral("leftPedalRow")
                                                              : QStringLiteral("rightPedalRow"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    auto* title = new StyledLabel(Theme::TextStyle::titleSmall);
    title->setText(PedalAssignmentContent::title(direction));
    title->setColor(Theme::darkText);
    row->addWidget(title);
    row->addStretch(1);
    // The item's enum value is its slot in m_choices, so the two items must be numbered 0 and 1.
    // An empty `selected` marks neither.
    for (PedalAssignmentItem item : {PedalAssignmentItem::hiHat, PedalAssignmentItem::kick})
    {
        auto* choice = new PedalRadioChoice(PedalAssignmentContent::title(item), selected == item,
                                            [onChanged, item, direction] { onChanged(item, direction); });
        m_choices[std::size_t(item)] = choice;
        row->addWidget(choice);
    }
}

} // namespace kadenzo
