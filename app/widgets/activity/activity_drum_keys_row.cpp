/*
 * Paints a centred row of drum keys, the earned ones in metal colours and the rest in one flat
 * colour. paintEvent() takes each key's place from keyRect(), its outline from keyPath() and its
 * colour from metal(). Both sizeHint() and keyRect() derive from the same key size and gap, so the
 * painted row matches the size the layout is asked for.
 */
#include "widgets/activity/activity_drum_keys_row.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kadenzo
{

namespace
{
// A key standing upright in `box`: a round bow with its hole, the shaft and
// two bits at its foot.
QPainterPath keyPath(const QRectF& box)
{
    const double w = box.width();
    const double bow = w;
    QPainterPath path;
    // With the odd-even rule the small circle inside the large one counts as outside, which cuts
    // the hole in the bow.
    path.setFillRule(Qt::OddEvenFill);
    path.addEllipse(QRectF(box.left(), box.top(), bow, bow));
    path.addEllipse(QRectF(box.left() + w * 0.3, box.top() + w * 0.3, w * 0.4, w * 0.4));
    QPainterPath shaft;
    const double shaftWidth = w * 0.28;
    const double shaftLeft = box.center().x() - shaftWidth / 2.0;
    // The shaft starts 1 above the bow's lower edge, because shapes that merely touched at one
    // point would not join into a solid key.
    shaft.addRoundedRect(QRectF(shaftLeft, box.top() + bow - 1.0, shaftWidth, box.height() - bow + 1.0), 1.5,
                         1.5);
    const double bitWidth = w * 0.3;
    // Each bit overlaps the shaft by 0.5 for the same reason. The wider one ends at about 0.5 +
    // 0.14 + 0.3 = 0.94 of the width, still inside the box.
    shaft.addRect(QRectF(shaftLeft + shaftWidth - 0.5, box.bottom() - box.height() * 0.2, bitWidth,
                         box.height() * 0.07));
    shaft.addRect(QRectF(shaftLeft + shaftWidth - 0.5, box.bottom() - box.height() * 0.09, bitWidth * 0.7,
                         box.height() * 0.07));
    // Uniting the parts leaves a single outline, so the pen draws no seams across the key.
    return path.united(shaft);
}
} // namespace

// The count is held within 0 and kKeys, so a negative or too large number shows no keys or all of
// them.
ActivityDrumKeysRow::ActivityDrumKeysRow(int earned, const QColor& unearned, QWidget* parent)
    : QWidget(parent), m_earned(std::clamp(earned, 0, kKeys)), m_unearned(unearned)
{
    setObjectName(QStringLiteral("activityDrumKeys"));
}

QColor ActivityDrumKeysRow::metal(int index)
{
    switch (index)
    {
    case 0:
        return {0xC0, 0x7A, 0x3A};
    case 1:
        return {0xA8, 0xAE, 0xB4};
    default:
        return {0xE0, 0xB8, 0x1E};
    }
}

QSize ActivityDrumKeysRow::sizeHint() const
{
    // There is one gap fewer than there are keys, as none follows the last.
    return {kKeys * kKeySize.width() + (kKeys - 1) * kGap, kKeySize.height()};
}

QRect ActivityDrumKeysRow::keyRect(int index) const
{
    const QSize row = sizeHint();
    // Half the spare width goes on the left; in a widget narrower than the row this is negative,
    // and both ends are cut off.
    const int left = (width() - row.width()) / 2 + index * (kKeySize.width() + kGap);
    const int top = (height() - row.height()) / 2;
    return QRect(QPoint(left, top), kKeySize);
}

void ActivityDrumKeysRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < kKeys; ++i)
    {
        const QPainterPath key = keyPath(QRectF(keyRect(i)).adjusted(0.5, 0.5, -0.5, -0.5));
        // Keys fill from the left: with two earned, indexes 0 and 1 get their metals and later
        // ones stay unearned.
        const bool earned = i < m_earned;
        const QColor fill = earned ? metal(i) : m_unearned;
        painter.setPen(earned ? QPen(fill.darker(130), 1.0) : Qt::NoPen);
        painter.setBrush(fill);
        painter.drawPath(key);
        if (earned)
        {
            // A highlight down the shaft.
            const QRectF box(keyRect(i));
            painter.setPen(QPen(fill.lighter(135), 1.5));
            // The bow is as tall as the key is wide, so adding the width to the top starts the
            // line just below it.
            painter.drawLine(QPointF(box.center().x() - 1.0, box.top() + box.width() + 2.0),
                             QPointF(box.center().x() - 1.0, box.bottom() - 4.0));
        }
    }
}

} // namespace kadenzo
