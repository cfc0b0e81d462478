/*
 * Lays out a title and two radio choices by hand, without a QLayout, on one, two or three lines.
 * linesFor() decides the wrapping from the children's size hints, and both heightForWidth() and
 * resizeEvent() rely on it, so the height asked for matches the lines placed. A tap goes from the
 * choice to the callback given at construction.
 */
#include "widgets/hardware/heel_position_row.h"

#include "widgets/hardware/pedal_content.h"
#include "widgets/hardware/pedal_radio_choice.h"
#include "widgets/hardware/pedal_title_widget.h"

#include <algorithm>

namespace kadenzo
{

namespace
{
constexpr int kGap = 16;
constexpr int kLineGap = 8;
} // namespace

HeelPositionRow::HeelPositionRow(std::function<void(PedalHeelPosition)> onChanged,
                                 std::optional<PedalHeelPosition> selected, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("HeelPositionRow"));
    m_title = new PedalTitleWidget(PedalConfigurationType::heelPosition, this);
    for (PedalHeelPosition heel : {PedalHeelPosition::down, PedalHeelPosition::up})
    {
        // An empty `selected` equals neither position, so both choices start unmarked. Each lambda
        // keeps its own copy of the callback and calls it without a check, so it must not be
        // empty.
        auto* choice = new PedalRadioChoice(
            PedalHeelPositionContent::title(heel), selected == heel, [onChanged, heel] { onChanged(heel); },
            this);
        // The enum value is the index, so down must be 0 and up 1: the layout code below reads the
        // slots by number.
        m_choices[std::size_t(heel)] = choice;
    }
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// With a title 120 wide and choices of 90 and 80, the choices need 90 + 16 + 80 = 186 and
// everything needs 120 + 16 + 186 = 322. Width 322 then gives one line, 321 gives two and 185
// gives three.
int HeelPositionRow::linesFor(int width) const
{
    const int choices = m_choices[0]->sizeHint().width() + kGap + m_choices[1]->sizeHint().width();
    if (m_title->sizeHint().width() + kGap + choices <= width)
    {
        return 1;
    }
    return choices <= width ? 2 : 3;
}

int HeelPositionRow::lineHeight() const
{
    return std::max(
        {m_title->sizeHint().height(), m_choices[0]->sizeHint().height(), m_choices[1]->sizeHint().height()});
}

// The same sum as the one-line test in linesFor(), so at its hinted width the row stays on one
// line.
QSize HeelPositionRow::sizeHint() const
{
    const int width = m_title->sizeHint().width() + kGap + m_choices[0]->sizeHint().width() + kGap +
                      m_choices[1]->sizeHint().width();
    return {width, lineHeight()};
}

QSize HeelPositionRow::minimumSizeHint() const
{
    const int width = std::max(
        {m_title->sizeHint().width(), m_choices[0]->sizeHint().width(), m_choices[1]->sizeHint().width()});
    return {width, lineHeight()};
}

bool HeelPositionRow::hasHeightForWidth() const
{
    return true;
}

// With a line height of 32, one to three lines give 32, 72 and 112, as gaps count only between
// lines.
int HeelPositionRow::heightForWidth(int width) const
{
    const int lines = linesFor(width);
    return lines * lineHeight() + (lines - 1) * kLineGap;
}

void HeelPositionRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // One line: the title at the left, the choices at the right. Too narrow
    // for that (a longer language): the choices on a line of their own
    // under the title, or each on its own.
    const int line = lineHeight();
    const auto place = [line](QWidget* widget, int x, int y)
    {
        const QSize hint = widget->sizeHint();
        widget->setGeometry(x, y + (line - hint.height()) / 2, hint.width(), hint.height());
    };
    const QSize down = m_choices[0]->sizeHint();
    const QSize up = m_choices[1]->sizeHint();
    switch (linesFor(width()))
    {
    case 1:
        place(m_title, 0, 0);
        place(m_choices[1], width() - up.width(), 0);
        place(m_choices[0], width() - up.width() - kGap - down.width(), 0);
        break;
    case 2:
        place(m_title, 0, 0);
        place(m_choices[0], 0, line + kLineGap);
        place(m_choices[1], down.width() + kGap, line + kLineGap);
        break;
    default:
        place(m_title, 0, 0);
        place(m_choices[0], 0, line + kLineGap);
        place(m_choices[1], 0, 2 * (line + kLineGap));
        break;
    }
}

} // namespace kadenzo
