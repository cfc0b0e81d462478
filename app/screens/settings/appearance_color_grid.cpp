/*
 * Paints two rows of colour swatches and reports the choice behind a clicked cell. Cells and
 * choices are numbered differently because one cell is left empty; choiceOf holds that mapping,
 * and painting, marking and clicking all go through it. A click does not move the mark by itself:
 * the owner has to call setState with the new index.
 */
#include "screens/settings/appearance_color_grid.h"

#include "models/state/appearance_model.h"
#include "utils/styles/theme.h"

#include <QMouseEvent>
#include <QPainter>

namespace kadenzo
{

namespace
{
const QColor kNoColorMark = QColor::fromRgba(0xFFC9C9C9);
constexpr double kSwatchShare = 0.72; // of the cell's side
constexpr double kMarkShare = 0.22;   // of the swatch's side
} // namespace

AppearanceColorGrid::AppearanceColorGrid(std::function<void(int)> onChoice, QWidget* parent)
    : QWidget(parent), m_onChoice(std::move(onChoice))
{
    setObjectName(QStringLiteral("appearanceColorGrid"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Lets the layout ask heightForWidth, which keeps the cells square as the width changes.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void AppearanceColorGrid::setState(AppearanceType type, int colorIndex)
{
    m_type = type;
    m_colorIndex = colorIndex;
    // Repaints without calling the choice callback, so the owner can pass its state in without
    // causing a loop.
    update();
}

std::optional<int> AppearanceColorGrid::choiceOf(int cell)
{
    // The empty cell is the first of the second row, so later cells lie one above their choice:
    // cell 6 is choice 6, cell 7 is none, cell 8 is choice 7 and cell 13 is choice 12.
    if (cell < 0 || cell >= kCells || cell == kColumns)
    {
        return std::nullopt;
    }
    return cell < kColumns ? cell : cell - 1;
}

QRectF AppearanceColorGrid::cellRect(int cell) const
{
    const double side = double(width()) / kColumns;
    // At a width of 350 the side is 50, and cell 9 starts at (100, 50).
    return QRectF((cell % kColumns) * side, (cell / kColumns) * side, side, side);
}

QColor AppearanceColorGrid::swatchColor(int cell) const
{
    const std::optional<int> choice = choiceOf(cell);
    if (!choice)
    {
        return {};
    }
    if (*choice == 0)
    {
        return m_type == AppearanceType::dark ? QColor(Qt::black) : QColor(Qt::white);
    }
    // Choice 0 is not in the palette, so choice 1 reads entry 0. The palette needs at least twelve
    // entries.
    return AppearanceModel::palette()[std::size_t(*choice - 1)];
}

std::optional<int> AppearanceColorGrid::markedCell() const
{
    for (int cell = 0; cell < kCells; ++cell)
    {
        // An empty optional never equals a number, so the empty cell cannot be marked.
        if (choiceOf(cell) == m_colorIndex)
        {
            return cell;
        }
    }
    return std::nullopt;
}

int AppearanceColorGrid::heightForWidth(int width) const
{
    // Rounds down: a width of 355 gives 101, though two cells need about 101.4. The space around
    // the swatches absorbs the difference.
    return 2 * width / kColumns;
}

QSize AppearanceColorGrid::sizeHint() const
{
    return {350, 100};
}

void AppearanceColorGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const std::optional<int> marked = markedCell();
    for (int cell = 0; cell < kCells; ++cell)
    {
        if (!choiceOf(cell))
        {
            continue;
        }
        const QRectF box = cellRect(cell);
        // A cell of 50 gets a swatch 36 wide, and its mark is then about 7.9 wide.
        const double side = box.width() * kSwatchShare;
        const QRectF swatch(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
        painter.setPen(cell == 0 ? QPen(Theme::divider, 1.0) : Qt::NoPen);
        painter.setBrush(swatchColor(cell));
        painter.drawEllipse(swatch);
        if (marked == cell)
        {
            const double mark = side * kMarkShare;
            painter.setPen(Qt::NoPen);
            painter.setBrush(cell == 0 ? kNoColorMark : QColor(Qt::white));
            painter.drawEllipse(QRectF(box.center().x() - mark / 2, box.center().y() - mark / 2, mark, mark));
        }
    }
}

void AppearanceColorGrid::mouseReleaseEvent(QMouseEvent* event)
{
    for (int cell = 0; cell < kCells; ++cell)
    {
        // The whole square responds, including the space around the circle. A point on a shared
        // edge goes to the lower cell number, as the loop stops at the first hit.
        if (cellRect(cell).contains(event->position()))
        {
            if (const std::optional<int> choice = choiceOf(cell); choice && m_onChoice)
            {
                m_onChoice(*choice);
            }
            return;
        }
    }
}

} // namespace kadenzo
