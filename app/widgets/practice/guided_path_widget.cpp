/*
 * Builds the whole path once, in the constructor: it counts the completed loops for the header,
 * then gives each loop a row holding a marker at the left and a card at the right. The rows touch
 * each other, and the visible gap between cards is part of each card's own height, so the marker
 * column runs through it. A tap goes from the card's mouse release through a lambda that holds a
 * copy of the loop to the caller's callback. Nothing is rebuilt later, so a changed list of loops
 * needs a new widget.
 */
#include "widgets/practice/guided_path_widget.h"

#include "models/classes/midi.h"
#include "utils/context/app_context.h"
#include "utils/painters/dashed_line_painter.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/page/asset_image_view.h"
#include "widgets/page/styled_label.h"
#include "widgets/practice/practice_skill_tags.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace kadenzo
{
namespace
{
constexpr int kCheckboxSize = 24;
// Space below a card, kept inside the card: its painting leaves out the bottom 12 pixels and its
// layout adds them to the bottom margin. Change both uses together, or the content will no longer
// sit evenly on the white area.
constexpr int kEntryGap = 12;

// The left column of an entry: the checkbox and, below it, the dashed line
// down to the next entry's checkbox.
class PathMarker : public QWidget
{
public:
    // `joined` tells whether another entry follows; without one the marker paints no line. Only
    // the width is fixed, so the row's layout can stretch the marker to the height of the card
    // beside it.
    PathMarker(bool completed, bool joined, QWidget* parent)
        : QWidget(parent), m_joined(joined),
          m_checkbox(new AssetImageView(completed ? GuidedPathWidget::kCheckedAsset
                                                  : GuidedPathWidget::kUncheckedAsset,
                                        QSize(kCheckboxSize, kCheckboxSize), this))
    {
        setFixedWidth(kCheckboxSize);
        m_checkbox->setObjectName(completed ? QStringLiteral("loopChecked")
                                            : QStringLiteral("loopUnchecked"));
        m_checkbox->move(0, 12);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!m_joined)
        {
            return;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // QRect::bottom() is the last row inside the rectangle, so a 24-pixel checkbox at y 12
        // ends at 35 and the line starts at 38.
        const int top = m_checkbox->geometry().bottom() + 3;
        painter.translate(0, top);
        DashedLinePainter().paint(painter, QSizeF(width(), height() - top + 12));
    }

private:
    bool m_joined;
    AssetImageView* m_checkbox;
};

// A loop's card: white, rounded, pressable unless the path is disabled.
class LoopCard : public QWidget
{
public:
    LoopCard(bool disabled, std::function<void()> onTapped, QWidget* parent)
        : QWidget(parent), m_disabled(disabled), m_onTapped(std::move(onTapped))
    {
        setObjectName(QStringLiteral("guidedPathCard"));
        if (!m_disabled)
        {
            setCursor(Qt::PointingHandCursor);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The fill follows m_down, which is why press and release both call update().
        painter.setBrush(m_down ? QColor(0xF2, 0xF2, 0xF2) : QColor(Qt::white));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0, 0, 0, -kEntryGap), 12, 12);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // A refused press leaves m_down false, so the release that follows is refused as well and
        // a disabled card never reports a tap. ignore() lets the event go on to the parent.
        if (m_disabled || event->button() != Qt::LeftButton)
        {
            event->ignore();
            return;
        }
        m_down = true;
        update();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (!m_down)
        {
            event->ignore();
            return;
        }
        m_down = false;
        update();
        // Letting go outside the card cancels the tap: Qt still sends the release to the widget
        // that was pressed, so the position has to be checked.
        if (rect().contains(event->position().toPoint()) && m_onTapped)
        {
            // Runs a copy, because the callback may destroy this card and m_onTapped with it. For
            // the same reason no member is touched after the call.
            const std::function<void()> tapped = m_onTapped;
            tapped();
        }
    }

private:
    bool m_disabled;
    std::function<void()> m_onTapped;
    bool m_down = false;
};
} // namespace

// Fills a Midi with the loop's note and velocity just to reuse its naming, which takes the
// application's current texts, so the name depends on the language set at the time of the call.
QString GuidedPathWidget::loopName(const ChapterLoop& loop)
{
    Midi marker;
    marker.note = loop.note;
    marker.velocity = loop.velocity;
    return marker.noteName(appContext().texts()) + QLatin1Char(' ') + QString::number(loop.velocity / 10);
}

GuidedPathWidget::GuidedPathWidget(QList<ChapterLoop> loops, bool disabled,
                                   std::function<void(const ChapterLoop&)> onLoopTapped, QWidget* parent)
    : QWidget(parent), m_loops(std::move(loops)), m_disabled(disabled)
{
    setObjectName(QStringLiteral("guidedPath"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    // Reads m_loops, not the parameter, which was moved from in the initializer list. With two of
    // five loops completed the header shows "2 / 5".
    const auto completed = std::count_if(m_loops.begin(), m_loops.end(),
                                         [](const ChapterLoop& loop) { return loop.isCompleted; });
    auto* header = new QHBoxLayout();
    header->setSpacing(6);
    auto* title = new StyledLabel(Theme::TextStyle::titleMedium, this);
    title->setTextStyle(Theme::TextStyle::titleMedium, 2);
    title->setObjectName(QStringLiteral("guidedPathTitle"));
    title->setColor(Theme::darkText);
    title->setText(localizations(this).guidedPathTitle());
    header->addWidget(title, 1);
    header->addWidget(new AssetImageView(kCheckedAsset, QSize(20, 20), this), 0, Qt::AlignVCenter);
    auto* count = new StyledLabel(Theme::TextStyle::titleMedium, this);
    count->setObjectName(QStringLiteral("guidedPathCount"));
    count->setColor(Theme::darkText);
    count->setText(QString::number(completed) + QStringLiteral(" / ") + QString::number(m_loops.size()));
    header->addWidget(count, 0, Qt::AlignVCenter);
    column->addLayout(header);

    auto* entries = new QVBoxLayout();
    // No spacing here, since each card brings its own gap; extra spacing would cut the marker
    // column between entries.
    entries->setSpacing(0);
    for (int i = 0; i < m_loops.size(); ++i)
    {
        // A copy, which the tap lambda captures, so a tap does not depend on a reference into
        // m_loops.
        const ChapterLoop loop = m_loops[i];
        auto* entry = new QWidget(this);
        auto* row = new QHBoxLayout(entry);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        // The last entry has no successor to join: of three loops, entries 0 and 1 get a line and
        // entry 2 does not.
        row->addWidget(new PathMarker(loop.isCompleted, i + 1 < m_loops.size(), entry));

        // The card itself refuses presses when disabled, so the lambda checks only that a callback
        // was given.
        auto* card = new LoopCard(
            m_disabled,
            [onLoopTapped, loop]
            {
                if (onLoopTapped)
                    onLoopTapped(loop);
            },
            entry);
        auto* inside = new QVBoxLayout(card);
        // The bottom margin is 24: 12 of padding inside the white area plus the 12 that stay
        // unpainted below it.
        inside->setContentsMargins(16, 12, 12, 12 + kEntryGap);
        inside->setSpacing(8);
        auto* nameRow = new QHBoxLayout();
        auto* name = new StyledLabel(Theme::TextStyle::titleMedium, card);
        name->setObjectName(QStringLiteral("loopName"));
        name->setColor(Theme::darkText);
        name->setText(loopName(loop));
        nameRow->addWidget(name, 1, Qt::AlignVCenter);
        nameRow->addWidget(new AssetImageView(kPlayAsset, QSize(32, 32), card), 0, Qt::AlignVCenter);
        inside->addLayout(nameRow);
        // An empty tag widget would still cost the layout's 8 pixels of spacing, so a loop without
        // tags gets none.
        if (!loop.tags.isEmpty())
        {
            inside->addWidget(new PracticeSkillTags(loop.tags, card));
        }
        row->addWidget(card, 1);
        // Appended in loop order, which lets card(index) use the loop's index; an index out of
        // range gives null there.
        m_cards.append(card);
        entries->addWidget(entry);
    }
    column->addLayout(entries);
}

} // namespace kadenzo
