/*
 * Draws equal segments with a sliding thumb and turns taps and drags into reported indexes.
 * m_thumb knows where the thumb belongs and m_shownLeft where it is drawn; showThumb() brings the
 * drawn place to the wanted one, at once or by animation. User input does not change the selected
 * index here: report() tells the owner, and setSelectedIndex() stores the answer and lets the
 * thumb follow. The thumb gets its width in resizeEvent(), so nothing is placed before the first
 * layout.
 */
#include "widgets/inputs/kadenzo_segmented_control.h"

#include "utils/styles/theme.h"
#include "widgets/canvas/box_shadow.h"
#include "widgets/page/asset_image.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace kadenzo
{

namespace
{
// A pointer that has moved less than this since the press has not begun a drag, and its release
// still counts as a tap.
constexpr double kDragSlop = 1;
// The titles keep this far from each side of their segment: the thumb
// (4 in from the segment) and some air inside it.
constexpr double kTitleInset = 12;
} // namespace

// m_thumb is sized from the member m_items, as the parameter has been moved from by then. Members
// are initialised in the order of their declaration, so m_items must stay declared before m_thumb.
KadenzoSegmentedControl::KadenzoSegmentedControl(std::vector<ControlItem> items, int selectedIndex,
                                                 std::function<void(int)> onChanged, QWidget* parent)
    : QWidget(parent), m_items(std::move(items)), m_selectedIndex(selectedIndex),
      m_selectedColor(Theme::accentBlue), m_backgroundColor(Theme::pageBackground),
      m_onChanged(std::move(onChanged)), m_thumb(int(m_items.size())),
      m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("kadenzoSegmentedControl"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kHeight);
    m_animation->setDuration(kAnimationMs);
    m_animation->setEasingCurve(QEasingCurve::Linear);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value)
            {
                // Each tick changes only the drawn position; m_thumb already holds the final one.
                m_shownLeft = value.toDouble();
                update();
            });
}

void KadenzoSegmentedControl::setSelectedIndex(int index)
{
    m_selectedIndex = index;
    // Before the first layout the index is just stored, and resizeEvent() places the thumb from
    // it. The repaint below is needed even when the thumb stays, because the title colours follow
    // the index.
    if (m_laidOut && m_thumb.follow(index))
    {
        showThumb();
    }
    update();
}

void KadenzoSegmentedControl::setSegmentsEnabled(bool enabled)
{
    m_enabled = enabled;
    update();
}

void KadenzoSegmentedControl::setSelectedColor(const QColor& color)
{
    m_selectedColor = color;
    update();
}

void KadenzoSegmentedControl::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void KadenzoSegmentedControl::setOnChanged(std::function<void(int)> onChanged)
{
    m_onChanged = std::move(onChanged);
}

QSize KadenzoSegmentedControl::sizeHint() const
{
    // A control without items still asks for the width of one segment.
    return {int(std::max<std::size_t>(1, m_items.size()) * 110), kHeight};
}

QSize KadenzoSegmentedControl::minimumSizeHint() const
{
    return {int(std::max<std::size_t>(1, m_items.size()) * 40), kHeight};
}

QRectF KadenzoSegmentedControl::segmentRect(int index) const
{
    // Counting at least one item avoids a division by zero. Three items in a width of 300 give 100
    // each, so segment 2 starts at 200.
    const double w = double(width()) / std::max<std::size_t>(1, m_items.size());
    return {index * w, 0, w, double(kHeight)};
}

QRectF KadenzoSegmentedControl::thumbRect() const
{
    // 4 in from the left and the top; 32 high in a control of 40 leaves 4 below as well.
    // m_shownLeft is counted from that left inset.
    return {4 + m_shownLeft, 4, m_thumb.segmentWidth(), 32};
}

int KadenzoSegmentedControl::segmentAt(double x) const
{
    if (m_items.empty() || width() <= 0)
    {
        return -1;
    }
    // Clamped because x can lie outside the widget or on its right edge: with three items in a
    // width of 300, 250 gives 2, 300 gives 3 and is brought back to 2, and -150 gives 0.
    return std::clamp(int(x / (double(width()) / m_items.size())), 0, int(m_items.size()) - 1);
}

void KadenzoSegmentedControl::resizeEvent(QResizeEvent* event)
{
    m_thumb.setWidth(width());
    // The first layout places the thumb at once; a new width keeps it on
    // its segment.
    if (!m_dragging)
    {
        // A running animation is heading for a place worked out from the old width, so it is
        // stopped before the thumb is placed anew. During a drag the drawn place is left to the
        // next move or release.
        m_animation->stop();
        m_thumb.place(m_selectedIndex);
        m_shownLeft = m_thumb.left();
    }
    m_laidOut = true;
    QWidget::resizeEvent(event);
}

void KadenzoSegmentedControl::showThumb()
{
    m_animation->stop();
    if (m_thumb.animate())
    {
        // Starts from where the thumb is drawn now, so an animation cut short by a new one goes on
        // without a jump.
        m_animation->setStartValue(m_shownLeft);
        m_animation->setEndValue(m_thumb.left());
        m_animation->start();
    }
    else
    {
        m_shownLeft = m_thumb.left();
    }
    update();
}

void KadenzoSegmentedControl::report(int index)
{
    // A selection haptic when the index changes: desktops have none.
    if (m_onChanged)
    {
        // Called through a copy, because the owner may replace the callback or delete the control
        // from inside it, and that would destroy the function while it runs.
        const std::function<void(int)> onChanged = m_onChanged;
        onChanged(index);
    }
}

void KadenzoSegmentedControl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
    {
        // Other buttons are left to the parent widget.
        event->ignore();
        return;
    }
    const double x = event->position().x();
    m_pressed = true;
    m_lastX = x;
    // The thumb's box is tested too, since while it is still sliding it can be drawn away from the
    // selected segment.
    m_mayDrag = segmentAt(x) == m_selectedIndex || thumbRect().contains(event->position());
    m_dragging = false;
}

void KadenzoSegmentedControl::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed || !m_mayDrag)
    {
        return;
    }
    const double x = event->position().x();
    // m_lastX stays put until the drag begins, so small moves add up: from a press at 50, a move
    // to 50.6 is ignored, and one to 51.2 starts the drag with 1.2. After that each move counts,
    // however small.
    if (!m_dragging && std::abs(x - m_lastX) < kDragSlop)
    {
        return;
    }
    m_dragging = true;
    m_thumb.dragBy(x - m_lastX);
    m_lastX = x;
    showThumb();
}

void KadenzoSegmentedControl::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressed)
    {
        return;
    }
    m_pressed = false;
    QPointer<KadenzoSegmentedControl> self(this);
    if (m_dragging)
    {
        m_dragging = false;
        const std::optional<int> index = m_thumb.release(m_selectedIndex);
        // The thumb is brought up to date before the report, since the owner may answer with
        // setSelectedIndex() and move it again; nothing touches the control after the callback.
        showThumb();
        if (index)
        {
            report(*index);
        }
        return;
    }
    const int index = segmentAt(event->position().x());
    // The segment under the release counts, not the one under the press. segmentAt() clamps, so
    // without the test against rect() a release outside the control would pick a segment at its
    // edge.
    if (m_enabled && index >= 0 && index != m_selectedIndex && rect().contains(event->position().toPoint()))
    {
        report(index);
    }
}

void KadenzoSegmentedControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    // The shadows spread beyond their boxes; the clip, with a radius of half the height, keeps
    // them inside the pill.
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 20, 20);
    painter.setClipPath(clip);
    const double ratio = devicePixelRatioF();
    const QColor light = m_selectedColor == Theme::pageBackground ? Theme::card : QColor(Qt::white);
    BoxShadowPainter::paint(painter, QRectF(0, 0, width(), kHeight), 16,
                            {{light, {0, 20}, 20}, {QColor(0, 0, 0, 32), {-6, -10}, 6}}, ratio);
    BoxShadowPainter::paint(painter, QRectF(2, 2, width() - 4, 36), 16, {{m_backgroundColor, {0, 0}, 6}},
                            ratio);
    // The titles come after the thumb, which would otherwise cover the selected one.
    paintThumb(painter);
    paintLabels(painter);
}

void KadenzoSegmentedControl::paintThumb(QPainter& painter) const
{
    const QRectF box = thumbRect();
    if (box.width() <= 0)
    {
        return;
    }
    const double ratio = devicePixelRatioF();
    BoxShadowPainter::paint(painter, box, 16,
                            {{QColor(0, 0, 0, 0x16), {3, 3}, 6}, {QColor(0, 0, 0, 0x16), {0, 0}, 6}}, ratio);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xF6, 0xF6, 0xF6));
    painter.drawRoundedRect(box, 16, 16);
    BoxShadowPainter::paint(painter, box, 16, {{QColor(0, 0, 0, 0x06), {3, 3}, 6}}, ratio);
    const QPointF centre = box.center();
    // The gloss runs from just above the centre to beyond the lower right, in fractions of half
    // the box. For a box of 92 by 32 it starts 2.7 above the centre and ends 48.4 right of it and
    // 19.2 below.
    QLinearGradient gloss(centre + QPointF(0, -0.168 * box.height() / 2),
                          centre + QPointF(1.053 * box.width() / 2, 1.2 * box.height() / 2));
    gloss.setColorAt(0, QColor(255, 255, 255));
    gloss.setColorAt(0.218, QColor(255, 255, 255, 0x9C));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    painter.setBrush(gloss);
    painter.drawRoundedRect(box, 16, 16);
}

void KadenzoSegmentedControl::paintLabels(QPainter& painter) const
{
    for (int i = 0; i < int(m_items.size()); ++i)
    {
        const bool selected = i == m_selectedIndex;
        const QColor color = selected ? m_selectedColor : Theme::text;
        const QFont font = Theme::font(Theme::TextStyle::bodyMedium, selected ? 2 : 1);
        const QFontMetricsF metrics(font);
        const ControlItem& item = m_items[std::size_t(i)];
        const QRectF segment = segmentRect(i);
        // An icon takes 16 and the gap before it 8.
        const double iconWidth = item.iconAsset.isEmpty() ? 0 : 8 + 16;
        const double textWidth = metrics.horizontalAdvance(item.title);
        // Scaled down to fit, never up, clear of the thumb's edges.
        const double room = segment.width() - 2 * kTitleInset;
        // In a segment of 100 there is room for 76: a title of 71 with an icon needs 95 and is
        // drawn at 0.8. The lower bound of 1 avoids a division by zero for an empty title without
        // an icon.
        const double scale = std::min(1.0, room / std::max(1.0, textWidth + iconWidth));
        painter.save();
        // With the origin at the segment's centre, scaling shrinks title and icon towards the
        // middle. The saved state is restored for each segment, so that the moves do not add up.
        painter.translate(segment.center());
        painter.scale(scale, scale);
        const double total = textWidth + iconWidth;
        painter.setFont(font);
        painter.setPen(color);
        // Unclipped: a fallback font's glyphs (a title in Japanese, made bold)
        // can reach past the measured advance.
        painter.drawText(QRectF(-total / 2, -metrics.height() / 2, textWidth + 1, metrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, item.title);
        if (!item.iconAsset.isEmpty())
        {
            const QPixmap icon = tintedAssetPixmap(item.iconAsset, devicePixelRatioF(), color);
            // The icon follows the title and ends at total / 2, so the pair is centred as a whole.
            painter.drawPixmap(QRectF(-total / 2 + textWidth + 8, -8, 16, 16), icon, icon.rect());
        }
        painter.restore();
    }
}

} // namespace kadenzo
