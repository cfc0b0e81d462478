#include "widgets/hardware/heel_position_row.h"

#include "widgets/hardware/pedal_content.h"
#include "widgets/hardware/pedal_radio_choice.h"
#include "widgets/hardware/pedal_title_widget.h"

#include <QHBoxLayout>

namespace kadenzo
{

HeelPositionRow::HeelPositionRow(std::function<void(PedalHeelPosition)> onChanged,
                                 std::optional<PedalHeelPosition> selected, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("HeelPositionRow"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->addWidget(new PedalTitleWidget(PedalConfigurationType::heelPosition));
    row->addStretch(1);
    for (PedalHeelPosition heel : {PedalHeelPosition::down, PedalHeelPosition::up})
    {
        auto* choice = new PedalRadioChoice(PedalHeelPositionContent::title(heel), selected == heel,
                                            [onChanged, heel] { onChanged(heel); });
        m_choices[std::size_t(heel)] = choice;
        row->addWidget(choice);
    }
}

} // namespace kadenzo
