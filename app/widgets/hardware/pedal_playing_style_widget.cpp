/*
 * Paints one selectable card and reports clicks on it. The selected flag given at construction
 * decides the border, the fill, the text colour and which picture is loaded. A click only runs the
 * callback and leaves the flag as it is.
 */
#include "widgets/hardware/pedal_playing_style_widget.h"

#include "utils/styles/theme.h"
#include "widgets/hardware/pedal_content.h"
#include "widgets/page/asset_image.h"

#include <QMouseEvent>
#include <QPainter>

namespace kadenzo
{

PedalPlayingStyleWidget::PedalPlayingStyleWidget(PedalPlayingStyle style, bool selected,
                                                 std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), m_style(style), m_selected(selected), m_onTap(std::move(onTap))
{
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(kHeight);
    setMinimumWidth(72);
}

QString PedalPlayingStyleWidget::imagePath() const
{
    return PedalPlayingStyleContent::image(m_style, m_selected);
}

QColor PedalPlayingStyleWidget::borderColor() const
{
    return m_selected ? Theme::accentBlue : QColor(Qt::white);
}

QSize PedalPlayingStyleWidget::sizeHint() const
{
    return QSize(100, kHeight);
}

void PedalPlayingStyleWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setPen(QPen(borderColor(), 1.5));
    painter.setBrush(m_selected ? QColor(0xF2, 0xF8, 0xFD) : Theme::card);
    // The 1.5 wide pen is centred on the outline, so insetting by half of it, 0.75, keeps the
    // whole border inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 12, 12);

    const QFont font = Theme::font(Theme::TextStyle::titleSmall);
    const int textHeight = QFontMetrics(font).height();
    // Centres picture, gap and title as one block: with a height of 100 and text 20 high, top is
    // (100 - 40 - 8 - 20) / 2 = 16 and the title starts at 64.
    const int top = (height() - kImage - 8 - textHeight) / 2;
    const QPixmap image = assetPixmap(imagePath(), devicePixelRatioF());
    if (!image.isNull())
    {
        painter.drawPixmap(QRect((width() - kImage) / 2, top, kImage, kImage), image);
    }
    painter.setFont(font);
    painter.setPen(m_selected ? Theme::accentBlue : Theme::darkText);
    painter.drawText(QRect(0, top + kImage + 8, width(), textHeight), Qt::AlignCenter,
                     PedalPlayingStyleContent::title(m_style));
}

void PedalPlayingStyleWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // Dragging off the card before release cancels the click. The callback may be empty, its
    // default, and calling an empty std::function would throw.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
    {
        m_onTap();
    }
    event->accept();
}

} // namespace kadenzo
