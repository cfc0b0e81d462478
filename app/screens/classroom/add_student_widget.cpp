/*
 * Paints a round raised button with an image in its middle and runs a callback on a tap. Press and
 * release set m_down and ask for a repaint, and paintEvent() picks the white or grey fill from it.
 */
#include "screens/classroom/add_student_widget.h"

#include "utils/styles/widget_resources.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace kadenzo
{

AddStudentWidget::AddStudentWidget(std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("addStudentTile"));
    // The extra 8 leaves room for the shadow: the circle spans 4 to 84 across and 3 to 83 down,
    // and its widest shadow reaches 86 and 87, inside 88.
    setFixedSize(kSize + 8, kSize + 8);
    setCursor(Qt::PointingHandCursor);
    m_image = loadAssetImage(QStringLiteral("assets/images/learn/add-homework.png"), devicePixelRatioF());
}

void AddStudentWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF circle(4, 3, kSize, kSize);
    // The raised look: a soft shadow under the circle.
    for (int i = 4; i > 0; --i)
    {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 10));
        painter.drawEllipse(circle.adjusted(-i / 2.0, i / 2.0, i / 2.0, i));
    }
    painter.setBrush(m_down ? QColor(0xE6, 0xE6, 0xE6) : QColor(Qt::white));
    painter.drawEllipse(circle);
    if (!m_image.isNull())
    {
        // Pixels divided by the ratio give the drawn size: 96 pixels at ratio 2 take 48.
        const QSizeF side = QSizeF(m_image.size()) / m_image.devicePixelRatio();
        painter.drawImage(QRectF(circle.center() - QPointF(side.width() / 2, side.height() / 2), side),
                          m_image);
    }
}

void AddStudentWidget::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    m_down = true;
    update();
}

void AddStudentWidget::mouseReleaseEvent(QMouseEvent* event)
{
    m_down = false;
    update();
    // A release outside the tile drops the tap.
    if (rect().contains(event->position().toPoint()) && m_onTap)
    {
        m_onTap();
    }
}

} // namespace kadenzo
