/*
 * Draws a closed field with the chosen text and, while open, keeps a separate list widget laid
 * over the window. The pointer to that list is also the open state: setOpen() creates or drops the
 * list, and isOpen() just tests the pointer. An application-wide event filter lives exactly as
 * long as the list and closes it on Escape or on a press elsewhere. Clicking a row closes the list
 * and then calls the callback; the text shown in the field changes only when the owner calls
 * setItems().
 */
#include "widgets/inputs/kadenzo_picker.h"

#include "widgets/canvas/canvas_drop_shadow_effect.h"
#include "widgets/page/widget_colors.h"

#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kadenzo
{
namespace
{
constexpr double kRadius = 10.0;
constexpr int kPickerTextPixelSize = 15;
constexpr int kMenuGap = 4;

// The text colour is one argument used in two places, so a selected row keeps the colour of the
// plain ones.
QString menuStyle()
{
    return QStringLiteral("QListWidget { background: %1; border: none; border-radius: 10px; outline: 0; }"
                          "QListWidget::item { padding-left: 12px; color: %2; border-radius: 8px; }"
                          "QListWidget::item:hover { background: %3; }"
                          "QListWidget::item:selected { background: %4; color: %2; }")
        .arg(widget_colors::pickerField.name(QColor::HexRgb), widget_colors::stripText.name(QColor::HexRgb),
             widget_colors::pickerHover.name(QColor::HexRgb),
             widget_colors::pickerSelected.name(QColor::HexRgb));
}
} // namespace

KadenzoPicker::KadenzoPicker(const QStringList& items, const QString& selected,
                             std::function<void(const QString&)> onSelected, QWidget* parent)
    : QWidget(parent), m_items(items), m_selected(selected), m_onSelected(std::move(onSelected))
{
    setObjectName(QStringLiteral("kadenzoPicker"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
}

KadenzoPicker::~KadenzoPicker()
{
    // The list belongs to the window, not to the picker, so an open one would outlive the picker
    // if it were not closed here.
    setOpen(false);
}

QSize KadenzoPicker::sizeHint() const
{
    return {280, kFieldHeight};
}

void KadenzoPicker::setItems(const QStringList& items, const QString& selected)
{
    const bool wasOpen = isOpen();
    m_items = items;
    m_selected = selected;
    // An open list keeps the rows it was built with, so it is closed and built again to show the
    // new items and the new mark.
    if (wasOpen)
    {
        setOpen(false);
        setOpen(true);
    }
    update();
}

bool KadenzoPicker::isOpen() const
{
    return m_menu != nullptr;
}

QListWidget* KadenzoPicker::menu() const
{
    return m_menu;
}

void KadenzoPicker::setOpen(bool open)
{
    // Asking for the current state does nothing, so there is never a second list or a second
    // filter, and closing a closed picker is harmless.
    if (open == isOpen())
    {
        return;
    }
    if (!open)
    {
        qApp->removeEventFilter(this);
        // Closing can happen inside the list's own itemClicked signal, so deletion waits for the
        // event loop; deleting at once would destroy the sender while it is still running. Hiding
        // takes it off the screen in the meantime.
        m_menu->deleteLater();
        m_menu->hide();
        m_menu = nullptr;
        update();
        return;
    }
    // As a child of the window the list can reach past the picker and the widgets around it, which
    // would clip a child of their own.
    m_menu = new QListWidget(window());
    m_menu->setObjectName(QStringLiteral("kadenzoPickerMenu"));
    m_menu->setStyleSheet(menuStyle());
    m_menu->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_menu->setFrameShape(QFrame::NoFrame);
    QFont font = m_menu->font();
    font.setPixelSize(kPickerTextPixelSize);
    m_menu->setFont(font);
    for (const QString& text : m_items)
    {
        auto* item = new QListWidgetItem(text, m_menu);
        item->setSizeHint(QSize(width() - kItemInset, kItemHeight));
        // The mark is found by comparing texts; when no item equals the selected text, no row is
        // marked.
        if (text == m_selected)
        {
            item->setSelected(true);
        }
    }
    m_menu->setGraphicsEffect(
        new CanvasDropShadowEffect(m_menu, {BoxShadow{widget_colors::stripDarkShadow, {0, 4}, 18}}, kRadius));
    connect(m_menu, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item)
            {
                // The text is copied before closing, which gives the list up for deletion. The
                // callback comes last, so an owner that calls setItems() from it finds the list
                // closed and does not reopen it.
                const QString text = item->text();
                setOpen(false);
                if (m_onSelected)
                {
                    m_onSelected(text);
                }
            });
    placeMenu();
    m_menu->show();
    m_menu->raise();
    // Presses on other widgets are not sent to the picker; a filter on the application sees them
    // all.
    qApp->installEventFilter(this);
    update();
}

bool KadenzoPicker::carriesPressesHere(const QWidget* widget) const
{
    // A window without a proxy or scene is shown directly, so no view stands in between. Otherwise
    // every view of the scene is compared, because one scene can have several.
    const QGraphicsProxyWidget* proxy = window()->graphicsProxyWidget();
    if (proxy == nullptr || proxy->scene() == nullptr)
    {
        return false;
    }
    const QList<QGraphicsView*> views = proxy->scene()->views();
    return std::any_of(views.begin(), views.end(),
                       [widget](const QGraphicsView* view) { return view->viewport() == widget; });
}

void KadenzoPicker::placeMenu()
{
    // At least one row high, even with no items, and at most six, after which the list scrolls: 3
    // items give 3 * 40 + 8 = 128, and 9 items give 6 * 40 + 8 = 248. Moving it right by half the
    // inset leaves 8 free on either side of the field.
    const int rows = std::clamp(int(m_items.size()), 1, kMaximumVisibleItems);
    const QPoint topLeft = mapTo(window(), QPoint(kItemInset / 2, height() + kMenuGap));
    m_menu->setGeometry(topLeft.x(), topLeft.y(), width() - kItemInset, rows * kItemHeight + 8);
}

void KadenzoPicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, so that the outline, 1 wide, falls on whole pixels and is not cut off at
    // the widget's edge.
    const QRectF field = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(isOpen() ? widget_colors::sliderTrack : widget_colors::pickerBorder, 1.0));
    painter.setBrush(widget_colors::pickerField);
    painter.drawRoundedRect(field, kRadius, kRadius);

    QFont font = painter.font();
    font.setPixelSize(kPickerTextPixelSize);
    painter.setFont(font);
    painter.setPen(widget_colors::stripText);
    // The 40 kept free on the right hold the chevron, whose centre is 20 from that edge; longer
    // text ends in an ellipsis.
    const QRectF textArea = field.adjusted(16, 0, -40, 0);
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(m_selected, Qt::ElideRight, int(textArea.width())));

    // The chevron, pointing up while the list is open.
    const QPointF centre(field.right() - 20, field.center().y());
    // y grows downwards, so with 1 the middle point lies below the two ends and the chevron points
    // down; -1 swaps them.
    const double direction = isOpen() ? -1.0 : 1.0;
    QPainterPath chevron;
    chevron.moveTo(centre + QPointF(-5, -2.5 * direction));
    chevron.lineTo(centre + QPointF(0, 2.5 * direction));
    chevron.lineTo(centre + QPointF(5, -2.5 * direction));
    painter.setPen(QPen(widget_colors::stripText, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(chevron);
}

void KadenzoPicker::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
    {
        setOpen(!isOpen());
    }
}

bool KadenzoPicker::eventFilter(QObject* watched, QEvent* event)
{
    if (m_menu == nullptr)
    {
        return false;
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
    {
        setOpen(false);
        // Swallowed, so that the same key press does not also act on something else, such as a
        // dialog that closes on Escape.
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress)
    {
        // A press passes the window system's window, and in the scaled
        // canvas its view, before it reaches the widget under it: only the
        // widget decides.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr || carriesPressesHere(widget))
        {
            return false;
        }
        // Presses on the picker are left to mousePressEvent(), which toggles: if the list were
        // closed here first, that handler would open it again. Presses in the list must reach it
        // to become a click on a row.
        const bool onPicker = widget == this || isAncestorOf(widget);
        const bool onMenu = widget == m_menu || m_menu->isAncestorOf(widget);
        if (!onPicker && !onMenu)
        {
            setOpen(false);
        }
    }
    // The press is passed on, so the one that closes the list also works on the widget it hit.
    return false;
}

} // namespace kadenzo
