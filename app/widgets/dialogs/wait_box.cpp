/*
 * Lays out a spinner over a label in a box of fixed size and paints the rounded translucent
 * background itself. Subclasses go through present(), which shows the box so that only code can
 * close it.
 */
#include "widgets/dialogs/wait_box.h"

#include "utils/styles/theme.h"
#include "widgets/dialogs/dialog_card.h"
#include "widgets/feedback/kadenzo_progress_indicator.h"
#include "widgets/page/styled_label.h"

#include <QPainter>
#include <QVBoxLayout>

namespace kadenzo
{

WaitBox::WaitBox(const QString& text, QSize size, QWidget* parent)
    : QWidget(parent), m_size(size), m_spinner(new KadenzoProgressIndicator(52, std::nullopt, this)),
      m_label(new StyledLabel(Theme::TextStyle::titleSmall, this))
{
    setFixedSize(size);
    m_spinner->setDark(true);
    m_spinner->setFixedSize(52, 52);
    m_label->setText(text);
    m_label->setColor(Qt::white);
    m_label->setAlignment(Qt::AlignHCenter);
    auto* column = new QVBoxLayout(this);
    // The label starts at 92: top margin 24, spinner 52, spacing 16. A box 160 high leaves it 52
    // above the bottom margin.
    column->setContentsMargins(16, 24, 16, 16);
    column->setSpacing(16);
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    column->addWidget(m_label);
    // Takes the spare height, keeping spinner and text at the top.
    column->addStretch(1);
}

QString WaitBox::text() const
{
    return m_label->text();
}

// Hides QWidget::close(), which is not virtual: a call through a QWidget pointer skips this one.
bool WaitBox::close()
{
    return KadenzoDialog::close(this);
}

WaitBox* WaitBox::present(QWidget* context, WaitBox* box)
{
    DialogShowOptions options;
    options.barrierDismissible = false;
    options.backDismissible = false;
    return KadenzoDialog::show(context, box, options) ? box : nullptr;
}

void WaitBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 168));
    painter.drawRoundedRect(QRectF(rect()), 16, 16);
}

} // namespace kadenzo
