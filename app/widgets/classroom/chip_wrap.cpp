/*
 * Lays chips out in lines from left to right, with place() as the one routine for both measuring
 * and moving. The size hint and heightForWidth() call it without moving, while setChips() and
 * resizeEvent() let it set the geometry, so the height promised to the layout matches the lines
 * drawn.
 */
#include "widgets/classroom/chip_wrap.h"

#include <algorithm>

namespace kadenzo
{

ChipWrap::ChipWrap(QWidget* parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ChipWrap::setChips(const QList<QWidget*>& chips)
{
    // Gone later: a chip's own tap may be what replaced them.
    for (QWidget* chip : std::as_const(m_chips))
    {
        chip->hide();
        chip->deleteLater();
    }
    m_chips = chips;
    for (QWidget* chip : std::as_const(m_chips))
    {
        // setParent() hides a widget, so show() has to follow it.
        chip->setParent(this);
        chip->resize(chip->sizeHint());
        chip->show();
    }
    place(width(), true);
    updateGeometry();
}

int ChipWrap::place(int width, bool move) const
{
    int x = 0;
    int y = 0;
    int lineHeight = 0;
    for (QWidget* chip : m_chips)
    {
        const QSize size = chip->sizeHint();
        // The first chip of a line stays there even when too wide, so no empty line arises. With
        // width 100 and three chips of 40 x 20, the second ends at 90, the third would end at 140
        // and wraps to y = 30; the result is 50.
        if (x > 0 && x + size.width() > width)
        {
            x = 0;
            y += lineHeight + kSpacing;
            lineHeight = 0;
        }
        if (move)
        {
            chip->setGeometry(x, y, std::min(size.width(), std::max(width, 1)), size.height());
        }
        x += size.width() + kSpacing;
        lineHeight = std::max(lineHeight, size.height());
    }
    return m_chips.isEmpty() ? 0 : y + lineHeight;
}

QSize ChipWrap::sizeHint() const
{
    int width = 0;
    for (QWidget* chip : m_chips)
    {
        width += chip->sizeHint().width() + (width > 0 ? kSpacing : 0);
    }
    // One line if it fits in 300, otherwise 300 wide and as high as the wrapped lines.
    return {std::min(width, 300), place(std::min(width, 300), false)};
}

QSize ChipWrap::minimumSizeHint() const
{
    return {0, m_chips.isEmpty() ? 0 : m_chips.front()->sizeHint().height()};
}

void ChipWrap::resizeEvent(QResizeEvent*)
{
    place(width(), true);
}

} // namespace kadenzo
