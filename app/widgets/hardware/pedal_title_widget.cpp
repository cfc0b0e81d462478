/*
 * Shows a setting's title with a dot to its right and opens the sheet explaining that setting on a
 * left click. A child label draws the text and the widget itself paints the dot, so sizeHint() and
 * paintEvent() both start from the label's size hint and agree on where the dot lies.
 */
#include "widgets/hardware/pedal_title_widget.h"

#include "utils/styles/theme.h"
#include "widgets/dialogs/bottom_sheet_frame.h"
#include "widgets/hardware/pedal_configuration_dialog.h"
#include "widgets/hardware/pedal_content.h"
#include "widgets/page/styled_label.h"

#include <QMouseEvent>
#include <QPainter>

namespace kadenzo
{

namespace
{
constexpr int kTitleDotGap = 6;
}

PedalTitleWidget::PedalTitleWidget(PedalConfigurationType type, QWidget* parent)
    : QWidget(parent), m_type(type), m_label(new StyledLabel(Theme::TextStyle::titleSmall, this))
{
    setObjectName(QStringLiteral("PedalTitleWidget"));
    setCursor(Qt::PointingHandCursor);
    m_label->setText(PedalConfigurationTypeContext::title(type));
    m_label->setColor(Theme::darkText);
    // Lets the mouse through to this widget, so a click on the text counts as well as one on the
    // dot.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QSize label = m_label->sizeHint();
    m_label->setGeometry(0, (sizeHint().height() - label.height()) / 2, label.width(), label.height());
}

QString PedalTitleWidget::title() const
{
    return m_label->text();
}

QSize PedalTitleWidget::sizeHint() const
{
    const QSize label = m_label->sizeHint();
    // A label 100 wide gives 100 + 6 + 8 = 114.
    return QSize(label.width() + kTitleDotGap + kDot, std::max(label.height(), 24));
}

void PedalTitleWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::tutorial);
    const double left = m_label->sizeHint().width() + kTitleDotGap;
    painter.drawEllipse(QRectF(left, (height() - kDot) / 2.0, kDot, kDot));
}

void PedalTitleWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // The release must fall inside the widget, so dragging off before letting go cancels the
    // click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    {
        BottomSheetFrame::show(this, new PedalConfigurationDialog(m_type),
                               QSize(BottomSheetFrame::kWidth, PedalConfigurationDialog::kSheetHeight));
    }
    event->accept();
}

} // namespace kadenzo
