/*
 * Paints an image and a label itself instead of using child widgets, so a row is one cheap widget.
 * Mouse presses and releases go to a TapGesture, which holds the owner's action; nothing here
 * flips the state on a tap, that comes back through setChecked(). The size hint is measured once
 * and kept until the font or style changes.
 */
#include "widgets/classroom/check_item_row.h"

#include "utils/styles/theme.h"
#include "widgets/page/asset_image.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kadenzo
{

CheckItemRow::CheckItemRow(const QString& label, QString onImage, QString offImage,
                           std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), m_label(label), m_onImage(std::move(onImage)), m_offImage(std::move(offImage)),
      m_tap(this, std::move(onTap))
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Read out by screen readers.
    setAccessibleName(label);
}

void CheckItemRow::setChecked(bool checked)
{
    if (checked != m_checked)
    {
        m_checked = checked;
        // Only the image's column is repainted, since the label looks the same in both states.
        update(QRect(0, 0, kImageSize, height()));
    }
}

QFont CheckItemRow::labelFont() const
{
    return Theme::font(Theme::TextStyle::bodyLarge, 2);
}

QSize CheckItemRow::sizeHint() const
{
    // A default QSize is invalid, which marks the hint as not yet measured. Rounding up keeps the
    // last letter whole: a label 50.3 wide gives 24 + 10 + 51 = 85.
    if (!m_hint.isValid())
    {
        const QFontMetricsF metrics(labelFont());
        m_hint = QSize(kImageSize + kGap + int(std::ceil(metrics.horizontalAdvance(m_label))),
                       std::max(kImageSize, int(std::ceil(metrics.height()))));
    }
    return m_hint;
}

void CheckItemRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Loaded for a ratio of at least 2, then scaled into the 24 x 24 box.
    const QPixmap image = assetPixmap(imagePath(), std::max(devicePixelRatioF(), 2.0));
    const QRectF imageBox(0, (height() - kImageSize) / 2.0, kImageSize, kImageSize);
    painter.drawPixmap(imageBox, image, QRectF(image.rect()));
    painter.setFont(labelFont());
    painter.setPen(Theme::accentBlue);
    // The width is held at 0 or more for rows narrower than the image and gap.
    painter.drawText(QRectF(kImageSize + kGap, 0, std::max(0, width() - kImageSize - kGap), height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_label);
}

void CheckItemRow::mousePressEvent(QMouseEvent* event)
{
    m_tap.press(*event);
}

void CheckItemRow::mouseReleaseEvent(QMouseEvent* event)
{
    m_tap.release(*event);
}

void CheckItemRow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
    {
        // Drops the measured hint first, so that the layout, told by updateGeometry(), measures
        // again and does not get the old size.
        m_hint = QSize();
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

} // namespace kadenzo
