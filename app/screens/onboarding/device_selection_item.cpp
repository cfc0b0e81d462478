/*
 * Draws a rounded, tappable card with a picture above a title, and calls back when a left press is
 * released inside it. The pressed state lives in `m_down`, which the mouse handlers set and the
 * painting reads for its fill.
 */
#include "screens/onboarding/device_selection_item.h"

#include "utils/context/app_context.h"
#include "utils/styles/theme.h"
#include "widgets/page/asset_image.h"

#include <QMouseEvent>
#include <QPainter>

namespace kadenzo
{

DeviceSelectionItem::DeviceSelectionItem(std::function<void()> onTap, const QString& image,
                                         const QString& title, QWidget* parent)
    : QWidget(parent), m_onTap(std::move(onTap)), m_image(image), m_title(title)
{
    setObjectName(QStringLiteral("DeviceSelectionItem"));
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void DeviceSelectionItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // Half a pixel in from each side, so that the 1-pixel outline falls on whole pixels and is not
    // cut off at the edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(QColor(0xDD, 0xDD, 0xDD), 1));
    painter.setBrush(m_down ? QColor(0xF2, 0xF2, 0xF2) : QColor(Qt::white));
    painter.drawRoundedRect(box, 20, 20);
    // Without a root widget the large size is used; a root of 320 or narrower gets a picture of
    // 51.2 instead of 80.
    const bool small = appContext().root && appContext().root->width() <= 320;
    const double picture = small ? 64 * 0.8 : 80;
    const QFont font = Theme::font(Theme::TextStyle::titleSmall);
    const int textHeight = QFontMetrics(font).height();
    const double content = 12 + picture + 8 + textHeight + 4;
    // `y` is the picture's top with the whole block centred. With a text height of 20 the content
    // is 124, so a card 164 high gives 20 + 12 = 32, and the title then starts at 120.
    double y = (height() - content) / 2.0 + 12;
    const QPixmap pixmap = assetPixmap(m_image, devicePixelRatioF());
    // A picture that fails to load leaves its space empty; the title keeps its place.
    if (!pixmap.isNull())
    {
        painter.drawPixmap(QRectF((width() - picture) / 2.0, y, picture, picture), pixmap,
                           QRectF(pixmap.rect()));
    }
    y += picture + 8;
    painter.setFont(font);
    painter.setPen(Theme::darkText);
    painter.drawText(QRectF(4, y, width() - 8, textHeight), Qt::AlignCenter, m_title);
}

void DeviceSelectionItem::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
    {
        m_down = true;
        update();
    }
}

void DeviceSelectionItem::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasDown = m_down;
    m_down = false;
    update();
    // Letting go outside the card cancels the tap. The callback comes last, after the state is
    // reset, because it may lead away from the page that holds this card.
    if (wasDown && rect().contains(event->position().toPoint()) && m_onTap)
    {
        m_onTap();
    }
}

} // namespace kadenzo
