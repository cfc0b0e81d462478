/*
 * Shows a card for an empty homework list, with its content fixed at construction. The two flags
 * choose the title and whether the hint and button exist, and the card asks for a height equal to
 * its width.
 */
#include "widgets/classroom/no_homework_widget.h"

#include "utils/styles/theme.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/page/styled_label.h"

#include <QPainter>
#include <QVBoxLayout>

namespace kadenzo
{

NoHomeworkWidget::NoHomeworkWidget(std::function<void()> onAdd, bool archived, bool canAdd, QWidget* parent)
    : QWidget(parent),
      m_title(QStringLiteral("No ") + (archived ? QStringLiteral("archived") : QStringLiteral("active")) +
              QStringLiteral(" homework"))
{
    setObjectName(QStringLiteral("noHomework"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Tells a parent layout that the height depends on the width, together with the overrides in
    // the class: a width of 300 asks for a height of 300.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    // This stretch and its twin at the end share the spare height, which keeps the content centred
    // vertically.
    column->addStretch(1);
    auto* title = new StyledLabel(Theme::TextStyle::headlineMedium, this);
    title->setText(m_title);
    title->setAlignment(Qt::AlignCenter);
    title->setColor(Theme::darkText);
    column->addWidget(title);
    // Otherwise onAdd is dropped and addButton() returns null, so callers must check it.
    if (!archived && canAdd)
    {
        auto* hint = new StyledLabel(Theme::TextStyle::bodyLarge, this);
        hint->setText(QStringLiteral("Assign homework for this student to start tracking them."));
        hint->setAlignment(Qt::AlignCenter);
        hint->setColor(Theme::text);
        column->addWidget(hint);
        column->addSpacing(12);
        m_add = new KadenzoButton(KadenzoButtonStyle::primary, KadenzoButtonSize::regular,
                                  QStringLiteral("Add Homework"), this);
        m_add->setObjectName(QStringLiteral("addHomeworkButton"));
        m_add->setOnPressed(std::move(onAdd));
        column->addWidget(m_add, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
}

void NoHomeworkWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::card);
    painter.drawRoundedRect(QRectF(rect()), 20, 20);
}

} // namespace kadenzo
