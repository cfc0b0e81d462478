/*
 * Lays out a title and an optional trailing widget in a row of fixed height and paints the pressed
 * tint and the arrow by hand. Mouse events go straight to m_tap, which holds the tap action and
 * whose isDown() decides the tint in paintEvent.
 */
#include "widgets/profile_widget.h"

#include "utils/theme.h"
#include "widgets/styled_label.h"

#include <QHBoxLayout>
#include <QPainter>

namespace kadenzo
{

namespace
{
constexpr int kArrowBox = 24;
} // namespace

ProfileWidget::ProfileWidget(const QString& title, QWidget* trailing, bool showArrow,
                             std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), m_title(new StyledLabel(Theme::TextStyle::bodyLarge, this)), m_trailing(trailing),
      m_showArrow(showArrow), m_tap(this, std::move(onTap))
{
    setObjectName(QStringLiteral("profileWidget"));
    setFixedHeight(kHeight);
    setCursor(Qt::PointingHandCursor);
    m_title->setObjectName(QStringLiteral("profileWidgetTitle"));
    m_title->setText(title);
    m_title->setColor(Theme::darkText);
    auto* row = new QHBoxLayout(this);
    // The arrow is painted, not laid out, so its room is kept free by the margin: 8 + 24 = 32 with
    // an arrow, else 16.
    row->setContentsMargins(16, 0, m_showArrow ? 8 + kArrowBox : 16, 0);
    row->setSpacing(8);
    row->addWidget(m_title, 1, Qt::AlignVCenter);
    if (m_trailing)
    {
        // Reparenting hands ownership to the row, which deletes the widget with itself.
        m_trailing->setParent(this);
        row->addWidget(m_trailing, 0, Qt::AlignVCenter | Qt::AlignRight);
    }
}

void ProfileWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_tap.isDown())
    {
        painter.fillRect(rect(), QColor(0, 0, 0, 14));
    }
    if (!m_showArrow)
    {
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(Theme::text, 2);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    // In a row 335 wide the tip is at x = 335 - 8 - 12 + 3 = 318 and the arms start at 313, inside
    // the margin kept free.
    const QPointF tip(width() - 8 - kArrowBox / 2.0 + 3, height() / 2.0);
    painter.drawPolyline(QPolygonF({tip + QPointF(-5, -6), tip, tip + QPointF(-5, 6)}));
}

void ProfileWidget::mousePressEvent(QMouseEvent* event)
{
    m_tap.press(*event);
}

void ProfileWidget::mouseReleaseEvent(QMouseEvent* event)
{
    m_tap.release(*event);
}

} // namespace kadenzo
