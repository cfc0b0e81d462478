/*
 * Lays out one row from a title, a trailing widget and an arrow, each of them optional, and paints
 * the rounded card behind them. When title and trailing widget are both there, the row filters
 * their events and lines up their baselines again whenever the layout moves or resizes either.
 */
#include "widgets/page/profile_widget.h"

#include "utils/styles/theme.h"
#include "widgets/page/asset_image_view.h"
#include "widgets/page/elided_label.h"
#include "widgets/page/styled_label.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace kadenzo
{

ProfileWidget::ProfileWidget(const std::optional<QString>& title, QWidget* trailing, bool showArrow,
                             QWidget* parent)
    : QWidget(parent), m_trailing(trailing)
{
    setObjectName(QStringLiteral("profileWidget"));
    setFixedHeight(kHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(16);
    if (title)
    {
        m_title = new ElidedLabel(Theme::TextStyle::titleMedium, 0, this);
        m_title->setObjectName(QStringLiteral("profileWidgetTitle"));
        m_title->setText(*title);
        m_title->setColor(Theme::darkText);
        // Only one element takes the spare width: the trailing widget if there is one, else the
        // title, else the empty stretch below. That keeps the arrow at the end in each case.
        row->addWidget(m_title, m_trailing ? 0 : 1, Qt::AlignVCenter);
    }
    if (m_trailing)
    {
        m_trailing->setParent(this);
        // Only the horizontal policy changes; the widget keeps its own vertical one.
        m_trailing->setSizePolicy(QSizePolicy::Expanding, m_trailing->sizePolicy().verticalPolicy());
        row->addWidget(m_trailing, 1, Qt::AlignVCenter);
    }
    else if (!title)
    {
        row->addStretch(1);
    }
    if (m_title && m_trailing)
    {
        m_title->installEventFilter(this);
        m_trailing->installEventFilter(this);
    }
    if (showArrow)
    {
        m_arrow = new AssetImageView(QStringLiteral("assets/images/general/disclosure-icon.png"),
                                     QSize(7, 12), this);
        m_arrow->setObjectName(QStringLiteral("disclosureArrow"));
        row->addWidget(m_arrow, 0, Qt::AlignVCenter | Qt::AlignRight);
    }
}

bool ProfileWidget::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_title || watched == m_trailing) &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Move))
    {
        alignBaselines();
    }
    // The event is only observed; it still goes on to the label.
    return QWidget::eventFilter(watched, event);
}

void ProfileWidget::alignBaselines()
{
    // A trailing widget of another type, such as a switch, gives null here and stays centred.
    auto* value = qobject_cast<StyledLabel*>(m_trailing);
    if (!m_title || !value)
    {
        return;
    }
    // Measured without the old shift, so repeated calls do not add up. With the title's baseline
    // at 20 + 16 = 36 and the value's at 22 + 12 = 34, the shift is 2.
    value->setBaselineShift(0);
    const qreal title = m_title->y() + m_title->firstBaseline();
    const qreal shown = value->y() + value->firstBaseline();
    value->setBaselineShift(title - shown);
}

void ProfileWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::card);
    painter.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
}

} // namespace kadenzo
