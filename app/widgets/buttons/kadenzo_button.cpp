/*
 * Draws a button and turns mouse and key input into one action. The setters change style, size,
 * state or content and then call refresh(), which resolves the look anew, creates or removes the
 * spinner, shows the right content and lays it out. Painting, size hints and hit tests derive from
 * the same look and box, so they stay in step. Mouse presses go through the down state to
 * activate(), keys go there directly; it emits the signal first and then runs the stored callback.
 */
#include "widgets/buttons/kadenzo_button.h"

#include "utils/styles/theme.h"
#include "widgets/buttons/button_background.h"
#include "widgets/canvas/canvas_opacity_effect.h"
#include "widgets/feedback/kadenzo_progress_indicator.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kadenzo
{

namespace
{
// How much of its content a pressed button still shows.
constexpr double kPressedOpacity = 0.4;

// The widget owns its effect, and setting another one or null deletes the one before. No effect
// stays on while the button is up.
void setDimmed(QWidget* widget, bool dimmed)
{
    if (!widget)
    {
        return;
    }
    if (!dimmed)
    {
        widget->setGraphicsEffect(nullptr);
        return;
    }
    auto* effect = new CanvasOpacityEffect(widget);
    effect->setOpacity(kPressedOpacity);
    widget->setGraphicsEffect(effect);
}
} // namespace

KadenzoButton::KadenzoButton(KadenzoButtonStyle style, KadenzoButtonSize size, const QString& title,
                             QWidget* parent)
    : QWidget(parent), m_style(style), m_size(size), m_title(title)
{
    setObjectName(QStringLiteral("kadenzoButton"));
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    setAccessibleName(title);
    refresh();
}

void KadenzoButton::setButtonStyle(KadenzoButtonStyle style)
{
    if (style == m_style)
    {
        return;
    }
    m_style = style;
    refresh();
}

void KadenzoButton::setButtonSize(KadenzoButtonSize size)
{
    if (size == m_size)
    {
        return;
    }
    m_size = size;
    refresh();
}

void KadenzoButton::setTitle(const QString& title)
{
    if (title == m_title)
    {
        return;
    }
    m_title = title;
    setAccessibleName(title);
    refresh();
}

// The button takes over the row and deletes the former one later, from the event loop; passing the
// same row again keeps it, and null removes it. The row is transparent to the mouse, so clicks on
// it reach the button.
void KadenzoButton::setBottomRow(QWidget* row)
{
    if (m_bottomRow && m_bottomRow != row)
    {
        m_bottomRow->deleteLater();
    }
    m_bottomRow = row;
    if (row)
    {
        row->setParent(this);
        row->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    m_state.hasBottomRow = row != nullptr;
    refresh();
}

void KadenzoButton::setChild(QWidget* child)
{
    if (m_child && m_child != child)
    {
        m_child->deleteLater();
    }
    m_child = child;
    if (child)
    {
        child->setParent(this);
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    refresh();
}

void KadenzoButton::setOnPressed(std::function<void()> onPressed)
{
    m_onPressed = std::move(onPressed);
}

void KadenzoButton::setLoading(bool loading)
{
    if (loading == m_state.isLoading)
    {
        return;
    }
    m_state.isLoading = loading;
    refresh();
}

void KadenzoButton::setButtonEnabled(bool enabled)
{
    if (enabled == m_state.isEnabled)
    {
        return;
    }
    m_state.isEnabled = enabled;
    refresh();
}

void KadenzoButton::setHideShadows(bool hide)
{
    if (hide == m_state.hideShadows)
    {
        return;
    }
    m_state.hideShadows = hide;
    refresh();
}

// Resolved afresh on each call and not stored, so a changed style, size or state can't leave an
// old look behind.
KadenzoButtonLook KadenzoButton::look() const
{
    return resolveKadenzoButton(m_style, m_size, m_state);
}

int KadenzoButton::shadowMargin() const
{
    // The namespace is needed: unqualified, the name would find this method instead of the free
    // function.
    return kadenzo::shadowMargin(look().shadows);
}

// The widget is larger than the visible box by the shadow margin on each side: with a margin of
// 10, a 120 × 60 widget has a 100 × 40 box at (10, 10).
QRect KadenzoButton::boxRect() const
{
    const int margin = shadowMargin();
    return rect().adjusted(margin, margin, -margin, -margin);
}

QFont KadenzoButton::titleFont() const
{
    const KadenzoButtonLook resolved = look();
    QFont font(Theme::fontFamily());
    font.setPixelSize(resolved.titleSize);
    font.setWeight(QFont::Weight(resolved.titleWeight));
    return font;
}

// Brings the child widgets in line with the look; every setter that affects the look or content
// must end here. The spinner hides all other content, and a child in turn hides the bottom row.
void KadenzoButton::refresh()
{
    const KadenzoButtonLook resolved = look();
    if (resolved.spinnerSize)
    {
        if (!m_spinner)
        {
            m_spinner = new KadenzoProgressIndicator(*resolved.spinnerSize, std::nullopt, this);
        }
        m_spinner->setIndicatorSize(*resolved.spinnerSize);
        m_spinner->show();
    }
    else if (m_spinner)
    {
        delete m_spinner;
        m_spinner = nullptr;
    }
    if (m_child)
    {
        m_child->setVisible(!resolved.spinnerSize);
    }
    if (m_bottomRow)
    {
        m_bottomRow->setVisible(!resolved.spinnerSize && !m_child);
    }
    if (!resolved.acceptsPresses)
    {
        // Ends a press under way when the button stops taking presses; the release that follows
        // then finds it up and doesn't activate.
        setDown(false);
    }
    setCursor(resolved.acceptsPresses ? Qt::PointingHandCursor : Qt::ArrowCursor);
    updateGeometry();
    // Called directly because a change of content or padding need not change the widget's size,
    // and then no resize event comes.
    placeContent();
    update();
}

QSize KadenzoButton::boxSizeHint() const
{
    const KadenzoButtonLook resolved = look();
    QSize content;
    if (resolved.spinnerSize)
    {
        content = QSize(*resolved.spinnerSize, *resolved.spinnerSize);
    }
    else if (m_child)
    {
        content = m_child->sizeHint();
    }
    else
    {
        const QFontMetricsF metrics(titleFont());
        // Rounded up with 2 pixels to spare: an advance of 80.3 asks for 83.
        content =
            QSize(int(std::ceil(metrics.horizontalAdvance(m_title))) + 2, int(std::ceil(metrics.height())));
        if (m_bottomRow)
        {
            const QSize row = m_bottomRow->sizeHint();
            content = QSize(std::max(content.width(), row.width()), content.height() + row.height());
        }
    }
    const QMargins& padding = resolved.padding;
    // minimumHeight bounds the width as well, so a short title doesn't make the box narrower than
    // that. With a minimum of 40, padding of 8 and content of 20 × 16, the sums 36 and 32 both
    // become 40.
    return QSize(std::max(resolved.minimumHeight, content.width() + padding.left() + padding.right()),
                 std::max(resolved.minimumHeight, content.height() + padding.top() + padding.bottom()));
}

QSize KadenzoButton::sizeHint() const
{
    const int margin = shadowMargin();
    return boxSizeHint() + QSize(2 * margin, 2 * margin);
}

// Only the width may shrink below the content, where the title is elided; the height stays that of
// the full hint.
QSize KadenzoButton::minimumSizeHint() const
{
    const int margin = shadowMargin();
    const int height = boxSizeHint().height();
    return QSize(look().minimumHeight + 2 * margin, height + 2 * margin);
}

void KadenzoButton::resizeEvent(QResizeEvent* event)
{
    placeContent();
    QWidget::resizeEvent(event);
}

void KadenzoButton::placeContent()
{
    const KadenzoButtonLook resolved = look();
    const QRect content = boxRect().marginsRemoved(resolved.padding);
    if (m_spinner)
    {
        m_spinner->setGeometry(boxRect());
    }
    if (m_child)
    {
        QSize size = m_child->sizeHint().boundedTo(content.size());
        // A child whose policy expands fills the padded width; others keep their hint, cut to the
        // space there is.
        if (m_child->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag)
        {
            size.setWidth(content.width());
        }
        // The + 1 makes up for QRect::center() rounding down: in a width of 100 from 0 the centre
        // is 49, so a child 40 wide starts at 30 and leaves 30 on both sides.
        m_child->setGeometry(QRect(
            QPoint(content.center().x() - size.width() / 2 + 1, content.center().y() - size.height() / 2 + 1),
            size));
    }
    if (m_bottomRow)
    {
        const QFontMetrics metrics(titleFont());
        const QSize row = m_bottomRow->sizeHint().boundedTo(content.size());
        const int total = metrics.height() + row.height();
        // Title line and row are centred as one block, and paintEvent() must use the same sum.
        // With a content height of 60, a line of 20 and a row of 16, the title starts 12 down and
        // the row 32 down.
        const int top = content.top() + (content.height() - total) / 2 + metrics.height();
        m_bottomRow->setGeometry(content.left() + (content.width() - row.width()) / 2, top, row.width(),
                                 row.height());
    }
}

// Lets a long title spread into the side padding before it is elided. If the least side is 8, a
// box of 100 with padding of 20 has 60 for content; a title of 90 then gets 84, 12 more on each
// side.
QRect KadenzoButton::titleRect() const
{
    const QMargins padding = look().padding;
    QRect content = boxRect().marginsRemoved(padding);
    const int needed = int(std::ceil(QFontMetricsF(titleFont()).horizontalAdvance(m_title)));
    const int side = std::min({padding.left(), padding.right(), kLeastTitlePadding});
    const int wanted = std::min(needed, boxRect().width() - 2 * side);
    if (wanted > content.width())
    {
        const int grow = wanted - content.width();
        // An odd growth puts the extra pixel on the right: 5 becomes 2 and 3, so none is lost.
        content.adjust(-grow / 2, 0, grow - grow / 2, 0);
    }
    return content;
}

QString KadenzoButton::fitted(const QString& text, int width) const
{
    const QFontMetricsF metrics(titleFont());
    // An overshoot of up to 2 pixels is drawn whole, which TextDontClip in paintEvent() allows: at
    // width 60 a text of 61.5 stays and one of 63 is elided.
    if (metrics.horizontalAdvance(text) <= width + 2)
    {
        return text;
    }
    return metrics.elidedText(text, Qt::ElideRight, width);
}

void KadenzoButton::paintEvent(QPaintEvent*)
{
    const KadenzoButtonLook resolved = look();
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    const QRect box = boxRect();
    ButtonBackground::paint(painter, box, resolved, devicePixelRatioF(), rect());
    if (hasFocus())
    {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(
            QColor(Theme::accentBlue.red(), Theme::accentBlue.green(), Theme::accentBlue.blue(), 120), 2));
        painter.drawRoundedRect(QRectF(box).adjusted(1, 1, -1, -1), resolved.cornerRadius - 1,
                                resolved.cornerRadius - 1);
    }
    if (resolved.spinnerSize || m_child)
    {
        return;
    }
    // Set after the background and the focus ring, so a press fades the title but not the box. The
    // child and the bottom row fade through the effects from setDown().
    painter.setOpacity(m_down ? kPressedOpacity : 1.0);
    painter.setPen(resolved.titleColor);
    painter.setFont(titleFont());
    const QRect content = titleRect();
    if (!m_bottomRow)
    {
        painter.drawText(content, Qt::AlignCenter | Qt::TextDontClip, fitted(m_title, content.width()));
        return;
    }
    const QFontMetrics metrics(titleFont());
    const int total = metrics.height() + m_bottomRow->sizeHint().boundedTo(content.size()).height();
    const QRect titleRect(content.left(), content.top() + (content.height() - total) / 2, content.width(),
                          metrics.height());
    painter.drawText(titleRect, Qt::AlignCenter | Qt::TextDontClip, fitted(m_title, content.width()));
}

void KadenzoButton::setDown(bool down)
{
    if (m_down == down)
    {
        return;
    }
    m_down = down;
    setDimmed(m_child, down);
    setDimmed(m_bottomRow, down);
    update();
}

void KadenzoButton::mousePressEvent(QMouseEvent* event)
{
    // A press on the shadow margin is ignored and passes to the parent. One on the box is accepted
    // even when the button takes no presses, so it doesn't reach what lies behind.
    if (event->button() != Qt::LeftButton || !boxRect().contains(event->position().toPoint()))
    {
        event->ignore();
        return;
    }
    event->accept();
    if (look().acceptsPresses)
    {
        setDown(true);
    }
}

void KadenzoButton::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
    {
        // Dragging off the box lifts the button and dragging back presses it again, as long as the
        // left button is held.
        if (m_down != boxRect().contains(event->position().toPoint()) && look().acceptsPresses)
        {
            setDown(!m_down);
        }
    }
    event->accept();
}

void KadenzoButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
    {
        event->ignore();
        return;
    }
    event->accept();
    // Kept before setDown() clears it, as only a button still down may activate.
    const bool wasDown = m_down;
    setDown(false);
    if (wasDown && boxRect().contains(event->position().toPoint()))
    {
        activate();
    }
}

void KadenzoButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
    {
        activate();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void KadenzoButton::activate()
{
    // Keys come here without a check of their own, so a loading or disabled button is stopped at
    // this point.
    if (!look().acceptsPresses)
    {
        return;
    }
    // The action may delete the button (a dialog that closes itself).
    QPointer<KadenzoButton> self(this);
    emit pressed();
    if (self && m_onPressed)
    {
        // Runs a copy, so the function outlives the button or a setOnPressed() call made from
        // within the action.
        const std::function<void()> action = m_onPressed;
        action();
    }
}

} // namespace kadenzo
