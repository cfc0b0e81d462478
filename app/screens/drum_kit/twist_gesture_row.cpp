/*
 * Lays out one labelled switch and passes its turns on to the owner's action. The row keeps no
 * copy of the value: value() and setValue() go straight to the switch, while m_enabled only
 * decides whether a turn is reported.
 */
#include "screens/drum_kit/twist_gesture_row.h"

#include "widgets/inputs/kadenzo_switch.h"
#include "widgets/page/styled_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kadenzo
{

TwistGestureRow::TwistGestureRow(const QString& title, const QString& description, bool value,
                                 std::function<void(bool)> onChanged, QWidget* parent)
    : QWidget(parent), m_title(new StyledLabel(Theme::TextStyle::titleMedium, this)),
      m_description(new StyledLabel(Theme::TextStyle::bodyMedium, this)), m_onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("twistGestureRow"));
    m_title->setObjectName(QStringLiteral("twistGestureTitle"));
    m_title->setText(title);
    m_title->setColor(Theme::darkText);
    m_description->setObjectName(QStringLiteral("twistGestureDescription"));
    m_description->setText(description);
    m_switch = new KadenzoSwitch(
        value,
        [this](bool next)
        {
            // Checked at each turn, so setRowEnabled() works without touching the switch. A turn
            // on a row that is not enabled is dropped, not kept for later.
            if (m_enabled && m_onChanged)
            {
                m_onChanged(next);
            }
        },
        Theme::success, this);
    m_switch->setObjectName(QStringLiteral("twistGestureSwitch"));

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(4);
    texts->addWidget(m_title);
    texts->addWidget(m_description);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    // The stretch of 1 gives the texts all the spare width, which leaves the switch at the right
    // edge.
    row->addLayout(texts, 1);
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
}

void TwistGestureRow::setValue(bool value)
{
    // Not subject to m_enabled: the owner can update the shown value while turns are being
    // ignored.
    m_switch->setValue(value);
}

bool TwistGestureRow::value() const
{
    return m_switch->value();
}

} // namespace kadenzo
