/*
 * Wraps the chips into lines by hand, without a QLayout. One routine serves measuring and placing,
 * so the height reported to the parent layout matches the lines that a resize then produces.
 */
#include "widgets/practice/practice_skill_tags.h"

#include "widgets/buttons/volantix_filter_chip.h"

#include <algorithm>

namespace kadenzo
{

PracticeSkillTags::PracticeSkillTags(const QList<SkillTagResponse>& tags, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("practiceSkillTags"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    for (const SkillTagResponse& tag : tags)
    {
        auto* chip = new VolantixFilterChip(false, tag, {}, this);
        chip->resize(chip->sizeHint());
        m_chips.append(chip);
    }
}

// With width 200 and chips 90, 80 and 60 wide, all 30 high, the first two go to x 0 and 100; the
// third would end at 250, so it moves to y 40 and the result is 70.
int PracticeSkillTags::place(int width, bool move) const
{
    int x = 0;
    int y = 0;
    int lineHeight = 0;
    for (QWidget* chip : m_chips)
    {
        const QSize size = chip->sizeHint();
        // The test for x > 0 keeps a chip wider than the line from leaving an empty line above it;
        // such a chip is narrowed to the width when placed.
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

int PracticeSkillTags::heightForWidth(int width) const
{
    return place(width, false);
}

// Hints at all chips on one line, with spacing only between them.
QSize PracticeSkillTags::sizeHint() const
{
    int width = 0;
    for (QWidget* chip : m_chips)
    {
        width += chip->sizeHint().width() + (width > 0 ? kSpacing : 0);
    }
    return {width, place(width, false)};
}

QSize PracticeSkillTags::minimumSizeHint() const
{
    // Width 0 lets a layout squeeze the widget so that the chips wrap.
    return {0, m_chips.isEmpty() ? 0 : m_chips.front()->sizeHint().height()};
}

void PracticeSkillTags::resizeEvent(QResizeEvent*)
{
    place(width(), true);
}

} // namespace kadenzo
