/*
 * Paints a radio picture with a text label beside it and reports clicks on either. The label is a
 * child widget placed once in the constructor, while the picture is drawn in paintEvent() from the
 * selected flag. A click runs the callback and does not change the flag.
 */
#include "widgets/hardware/pedal_radio_choice.h"

#include "utils/styles/theme.h"
#include "widgets/page/asset_image.h"
#include "widgets/page/styled_label.h"

#include <QMouseEvent>
#include <QPainter>

namespace kadenzo
{

namespace
{
constexpr int kRadioTextGap = 6;
}

PedalRadioChoice::PedalRadioChoice(const QString& text, bool selected, std::function<void()> onTap,
                                   QWidget* parent)
    : QWidget(parent), m_label(new StyledLabel(Theme::TextStyle::bodyMedium, this)), m_selected(selected),
      m_onTap(std::move(onTap))
{
    setCursor(Qt::PointingHandCursor);
    m_label->setText(text);
    m_label->setColor(Theme::darkText);
    // Lets clicks on the text reach this widget, whose mouseReleaseEvent() handles them.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The text must be set before this point, as both the label's hint and sizeHint() are measured
    // from it.
    const QSize label = m_label->sizeHint();
    m_label->setGeometry(kRadioSize + kRadioTextGap, (sizeHint().height() - label.height()) / 2,
                         label.width(), label.height());
}

QString PedalRadioChoice::text() const
{
    return m_label->text();
}

QString PedalRadioChoice::imagePath() const
{
    return m_selected ? QStringLiteral("assets/images/account/radio-button-on.png")
                      : QStringLiteral("assets/images/account/radio-button-off.png");
}

QSize PedalRadioChoice::sizeHint() const
{
    const QSize label = m_label->sizeHint();
    // The height is at least 8 more than the picture's and grows with a taller label.
    return QSize(kRadioSize + kRadioTextGap + label.width(), std::max(kRadioSize + 8, label.height()));
}

void PedalRadioChoice::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPixmap radio = assetPixmap(imagePath(), devicePixelRatioF());
    if (!radio.isNull())
    {
        painter.drawPixmap(QRect(0, (height() - kRadioSize) / 2, kRadioSize, kRadioSize), radio);
    }
}

void PedalRadioChoice::mouseReleaseEvent(QMouseEvent* event)
{
    // Counts as a tap only when the left button is released inside the widget; an empty callback
    // is skipped.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
    {
        m_onTap();
    }
    event->accept();
}

} // namespace kadenzo
