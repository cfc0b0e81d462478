/*
 * Lays out two legend buttons and colours their dots by the selected view. A press is only
 * reported through the callback: the row does not change its own selection, so the owner must
 * answer with setSelected(). Both buttons are created in the constructor and found again through
 * indexOf().
 */
#include "widgets/play_along/summary/dynamic_consistency_type_row.h"

#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/play_along/summary/summary_legend_button.h"

#include <QHBoxLayout>
#include <QLinearGradient>

namespace kadenzo
{

namespace
{

const QColor kGrey(0xC9, 0xC9, 0xC9);
const QColor kBlue(0x00, 0x7F, 0xD5);

QBrush volumeDot()
{
    const QRgb colors[] = {0xFF7F7FDD, 0xFFE58787, 0xFF7B00CC, 0xFF007FD5, 0xFF00D900,
                           0xFFFFCE00, 0xFFFF9900, 0xFFDE83DE, 0xFF00D99F};
    // Spans x from 0 to 10, which matches the place and width at which the button paints its dot.
    QLinearGradient gradient(0, 0, 10, 0);
    const int count = int(std::size(colors));
    for (int i = 0; i < count; ++i)
    {
        // Nine colours leave eight equal steps: the second sits at 1/8 = 0.125 and the last at
        // exactly 1. The cast to double prevents an integer division that would give 0 for all but
        // the last.
        gradient.setColorAt(double(i) / (count - 1), QColor::fromRgba(colors[i]));
    }
    return QBrush(gradient);
}

// Gives the slot in m_buttons; the constructor and the lookups must share this mapping.
int indexOf(SummaryDynamicConsistencyType type)
{
    return type == SummaryDynamicConsistencyType::volume ? 0 : 1;
}

} // namespace

QString DynamicConsistencyTypeRow::titleOf(SummaryDynamicConsistencyType type)
{
    const AppLocalizations& texts = AppLocalization::instance();
    return type == SummaryDynamicConsistencyType::volume ? texts.volumeTitle()
                                                         : texts.dynamicConsistencyTitle();
}

DynamicConsistencyTypeRow::DynamicConsistencyTypeRow(
    std::optional<SummaryDynamicConsistencyType> selected,
    std::function<void(SummaryDynamicConsistencyType)> pressed, QWidget* parent)
    : QWidget(parent), m_selected(selected)
{
    setObjectName(QStringLiteral("dynamicConsistencyTypeRow"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 16, 20, 16);
    // Equal stretches before, between and after the buttons share out the spare width.
    row->addStretch(1);
    for (const SummaryDynamicConsistencyType type :
         {SummaryDynamicConsistencyType::volume, SummaryDynamicConsistencyType::dynamicConsistency})
    {
        auto* button =
            new SummaryLegendButton(titleOf(type), Theme::font(Theme::TextStyle::labelLarge), this);
        button->setObjectName(type == SummaryDynamicConsistencyType::volume
                                  ? QStringLiteral("volumeButton")
                                  : QStringLiteral("consistencyButton"));
        // Captures copies of the callback and the type, since both go out of scope before a click.
        // The callback must not be empty, as calling an empty std::function throws.
        connect(button, &QAbstractButton::clicked, this, [pressed, type] { pressed(type); });
        m_buttons[indexOf(type)] = button;
        row->addWidget(button);
        row->addStretch(1);
    }
    // Has to follow the loop, because it dereferences both buttons.
    setSelected(selected);
}

bool DynamicConsistencyTypeRow::isGreyed(SummaryDynamicConsistencyType type) const
{
    // With no selection neither dot is grey; with volume selected only the other one is.
    return m_selected.has_value() && *m_selected != type;
}

QWidget* DynamicConsistencyTypeRow::button(SummaryDynamicConsistencyType type) const
{
    return m_buttons[indexOf(type)];
}

void DynamicConsistencyTypeRow::setSelected(std::optional<SummaryDynamicConsistencyType> selected)
{
    m_selected = selected;
    for (const SummaryDynamicConsistencyType type :
         {SummaryDynamicConsistencyType::volume, SummaryDynamicConsistencyType::dynamicConsistency})
    {
        // The cast holds because the constructor puts nothing but SummaryLegendButton objects in
        // the array.
        auto* button = static_cast<SummaryLegendButton*>(m_buttons[indexOf(type)]);
        if (isGreyed(type))
        {
            button->setDot(kGrey);
        }
        else
        {
            button->setDot(type == SummaryDynamicConsistencyType::volume ? volumeDot() : QBrush(kBlue));
        }
    }
}

} // namespace kadenzo
