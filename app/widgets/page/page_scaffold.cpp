/*
 * Builds a page's frame once, in the constructor, from the options it is given: the bar first,
 * then the body in the height left. The left side takes one of two forms: with a left style a
 * close icon runs the left callback, otherwise a back icon pops the page and the left callback
 * goes to a text item near the right. Whether the back icon shows is decided at each show event,
 * from the page's place in its navigator. The icon button draws itself and acts on release, and
 * the frame paints the background under it all.
 */
#include "widgets/page/page_scaffold.h"

#include "utils/styles/theme.h"
#include "widgets/buttons/pressable_text.h"
#include "widgets/navigation/navigator.h"
#include "widgets/page/styled_label.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace kadenzo
{

PageScaffold::PageScaffold(QWidget* body, PageScaffoldOptions options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_body(body)
{
    setObjectName(QStringLiteral("pageScaffold"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (m_options.showTopBar)
    {
        buildTopBar();
        column->addWidget(m_topBar);
    }
    else if (m_options.rightWidget)
    {
        // Without a top bar every bar field is ignored.
        delete m_options.rightWidget;
        // Cleared so that options() does not hand out a pointer to the deleted widget.
        m_options.rightWidget = nullptr;
    }
    if (m_body)
    {
        // Stretch 1 gives the body the height the fixed bar leaves: in a page 800 high, 744 with
        // the bar and 800 without.
        column->addWidget(m_body, 1);
    }
    else
    {
        column->addStretch(1);
    }
}

PressableText* PageScaffold::topBarItem(std::optional<TopBarStyle> style, const std::optional<QString>& title,
                                        std::function<void()> action, QWidget* parent)
{
    if (!style && !title)
    {
        return nullptr;
    }
    // The style's text wins when both are given. The qualified name is needed because the `title`
    // parameter hides the function of that name.
    auto* item = new PressableText(style ? kadenzo::title(*style) : *title, parent);
    item->setObjectName(QStringLiteral("topBarItem"));
    item->setFont(Theme::font(Theme::TextStyle::titleSmall, -1));
    item->setColor(Theme::text);
    item->setAction(std::move(action));
    return item;
}

void PageScaffold::buildTopBar()
{
    m_topBar = new QWidget(this);
    m_topBar->setObjectName(QStringLiteral("topBar"));
    m_topBar->setFixedHeight(kTopBarHeight);
    auto* row = new QHBoxLayout(m_topBar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    if (m_options.leftStyle)
    {
        m_leading = new TopBarIconButton(
            TopBarIconButton::Icon::close,
            [this]
            {
                // The callback replaces the pop: a page that sets one has to close itself. It is
                // read from m_options at the time of the click.
                if (m_options.onLeftPressed)
                {
                    m_options.onLeftPressed();
                }
                else
                {
                    popPage();
                }
            },
            m_topBar);
        m_leading->setObjectName(QStringLiteral("topBarClose"));
        row->addWidget(m_leading);
    }
    else if (m_options.implyBackButton)
    {
        // Shown once the page knows whether it can be popped.
        m_leading = new TopBarIconButton(
            TopBarIconButton::Icon::back, [this] { popPage(); }, m_topBar);
        m_leading->setObjectName(QStringLiteral("topBarBack"));
        // Hidden until showEvent has looked up the navigator, so a page shown outside one has no
        // back control.
        m_leading->hide();
        row->addWidget(m_leading);
    }
    row->addSpacing(16);

    if (m_options.title)
    {
        m_title = new StyledLabel(Theme::TextStyle::headlineSmall, m_topBar);
        m_title->setObjectName(QStringLiteral("topBarTitle"));
        m_title->setText(*m_options.title);
        // Ignored leaves the title's own text width out of the layout, so a long title gets only
        // what the other items leave and cannot push them out of the bar.
        m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->addWidget(m_title, 1);
    }
    else
    {
        row->addStretch(1);
    }

    if (!m_options.leftStyle)
    {
        m_leftBox = new QWidget(m_topBar);
        m_leftBox->setObjectName(QStringLiteral("topBarLeftItemBox"));
        auto* padding = new QHBoxLayout(m_leftBox);
        padding->setContentsMargins(8, 0, 8, 0);
        padding->setSpacing(0);
        // No style is passed, since this branch runs only without one; the left title alone
        // decides whether there is an item.
        m_leftItem = topBarItem(std::nullopt, m_options.leftTitle, m_options.onLeftPressed, m_leftBox);
        if (m_leftItem)
        {
            padding->addWidget(m_leftItem);
        }
        else
        {
            // Without an item the box keeps the width of its two paddings, 8 + 8 = 16, as the gap
            // at the title's end.
            m_leftBox->setFixedWidth(16);
        }
        row->addWidget(m_leftBox);
    }

    // No width means no right box at all, and m_rightBox and m_rightItem stay null.
    const std::optional<double> width =
        topBarRightBoxWidth(m_options.rightTitle, m_options.rightWidget != nullptr,
                            m_options.rightStyle.has_value(), m_options.rightWidth);
    if (width)
    {
        m_rightBox = new QWidget(m_topBar);
        m_rightBox->setObjectName(QStringLiteral("topBarRightBox"));
        // Widgets have whole-pixel widths, so a fractional one is rounded: 60.5 becomes 61.
        m_rightBox->setFixedWidth(int(std::lround(*width)));
        auto* inner = new QHBoxLayout(m_rightBox);
        inner->setSpacing(0);
        if (m_options.rightWidget)
        {
            inner->setContentsMargins(0, 0, 0, 0);
            // From here the box owns the custom widget and deletes it with the bar. It sits flush,
            // without the 8-pixel padding a text item gets.
            m_options.rightWidget->setParent(m_rightBox);
            inner->addWidget(m_options.rightWidget);
        }
        else
        {
            inner->setContentsMargins(8, 0, 8, 0);
            m_rightItem =
                topBarItem(m_options.rightStyle, m_options.rightTitle, m_options.onRightPressed, m_rightBox);
            inner->addWidget(m_rightItem);
        }
        row->addWidget(m_rightBox);
    }
}

void PageScaffold::showEvent(QShowEvent* event)
{
    // A close control is left alone: it shows whether or not the page can be popped.
    if (m_leading && m_leading->icon() == TopBarIconButton::Icon::back)
    {
        Navigator* navigator = Navigator::of(this);
        // The first page has nothing under it to return to. The scaffold may be that page itself
        // or lie inside it, as when a screen wraps its scaffold, so both cases are tested.
        const bool canPop = navigator && navigator->routeCount() > 1 && navigator->firstPage() != this &&
                            !navigator->firstPage()->isAncestorOf(this);
        m_leading->setVisible(canPop);
    }
    QWidget::showEvent(event);
}

void PageScaffold::popPage()
{
    if (Navigator* navigator = Navigator::of(this))
    {
        navigator->maybePop();
    }
}

void PageScaffold::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), m_options.backgroundColor);
}

TopBarIconButton::TopBarIconButton(Icon icon, std::function<void()> action, QWidget* parent)
    : QWidget(parent), m_icon(icon), m_action(std::move(action))
{
    setFixedSize(48, 48);
    setCursor(Qt::PointingHandCursor);
}

void TopBarIconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_down ? 0.4 : 1.0);
    QPen pen(Theme::text, 2);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    // The centre of the 48 × 48 button; both icons are drawn as offsets from it. The cross runs
    // between 18 and 30 on both axes, and the arrow's shaft from 17 to 31 with its tip at (17,
    // 24).
    const QPointF c(24, 24);
    if (m_icon == Icon::close)
    {
        painter.drawLine(c + QPointF(-6, -6), c + QPointF(6, 6));
        painter.drawLine(c + QPointF(6, -6), c + QPointF(-6, 6));
        return;
    }
    painter.drawLine(c + QPointF(-7, 0), c + QPointF(7, 0));
    painter.drawPolyline(QPolygonF({c + QPointF(-1, -6), c + QPointF(-7, 0), c + QPointF(-1, 6)}));
}

void TopBarIconButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
    {
        m_down = true;
        update();
    }
}

void TopBarIconButton::mouseReleaseEvent(QMouseEvent* event)
{
    // The pressed state is cleared before the action runs, so the button is drawn at full opacity
    // again even when the release falls outside it and nothing is run.
    const bool wasDown = m_down;
    m_down = false;
    update();
    if (wasDown && rect().contains(event->position().toPoint()) && m_action)
    {
        // Runs a copy, because the action may close the page and destroy this button, and m_action
        // with it, while it is still running. Nothing of the button may be touched after the call.
        const std::function<void()> action = m_action;
        action();
    }
}

} // namespace kadenzo
