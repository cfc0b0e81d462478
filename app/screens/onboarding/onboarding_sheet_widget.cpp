/*
 * Lays out and paints the sheet that frames a guide page. The card stacks three layers: the scroll
 * area with the body at the bottom, the header over it and the overlay on top. As upper layers
 * would hide the body and take its presses, masks cut them back: maskHeader removes what the body
 * card covers, maskOverlay keeps only the areas of visible children. place computes all geometry
 * on resize and show, while the event filter and the scroll bar's signal renew the masks when
 * something moves in between.
 */
#include "screens/onboarding/onboarding_sheet_widget.h"

#include "utils/context/app_context.h"
#include "widgets/page/asset_image.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
const QString kBackground = QStringLiteral("assets/images/onboarding/onboarding-background.png");
constexpr int kBandHeight = 16;
constexpr int kBodyMaximumWidth = 376;
constexpr int kBodyRadius = 20;

// Prefers the application's root widget and falls back to the top-level window. The body's least
// height depends on this width, not on the card's.
int windowWidthOf(const QWidget* widget)
{
    if (appContext().root)
    {
        return appContext().root->width();
    }
    return widget->window()->width();
}

// The outline of the body card: rounded top corners.
QPainterPath bodyOutline(const QRectF& r)
{
    QPainterPath path;
    path.moveTo(r.left(), r.bottom() + 1);
    path.lineTo(r.left(), r.top() + kBodyRadius);
    // The control point is the corner itself: the curve leaves the left edge 20 below the corner
    // and meets the top edge 20 to its right.
    path.quadTo(r.topLeft(), QPointF(r.left() + kBodyRadius, r.top()));
    path.lineTo(r.right() + 1 - kBodyRadius, r.top());
    path.quadTo(QPointF(r.right() + 1, r.top()), QPointF(r.right() + 1, r.top() + kBodyRadius));
    path.lineTo(r.right() + 1, r.bottom() + 1);
    path.closeSubpath();
    return path;
}

// The white card of the body: rounded top corners.
class BodyCard : public QWidget
{
public:
    // The layout takes the body over; with a null body the card stays empty but is still painted.
    explicit BodyCard(QWidget* body)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        if (body)
        {
            layout->addWidget(body);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(bodyOutline(rect()), Qt::white);
    }
};

// The card: white, rounded, its children clipped to it by a mask.
class SheetCard : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), OnboardingSheetWidget::kCornerRadius,
                            OnboardingSheetWidget::kCornerRadius);
        // A mask has whole-pixel edges, so the outline is rounded to an integer polygon. It
        // depends on the size and is rebuilt on every resize.
        setMask(QRegion(path.toFillPolygon().toPolygon()));
        QWidget::resizeEvent(event);
    }
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::white); }
};
} // namespace

OnboardingSheetWidget::OnboardingSheetWidget(OnboardingSheetOptions options, QWidget* parent)
    : QWidget(parent), m_options(options), m_card(new SheetCard(this)), m_scroll(new QScrollArea(m_card)),
      m_content(new QWidget()), m_spacer(new QWidget()), m_bodyCard(new BodyCard(options.body))
{
    setObjectName(QStringLiteral("OnboardingSheetWidget"));
    m_card->setObjectName(QStringLiteral("sheetCard"));
    if (m_options.header)
    {
        // The scroll area is already a child of the card, so the header, added later, lies above
        // it.
        m_options.header->setParent(m_card);
    }
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the content fill the viewport and grow past it when the column needs more height, which
    // is what gives the scroll range.
    m_scroll->setWidgetResizable(true);
    m_scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    m_scroll->viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);
    m_content->setStyleSheet(QStringLiteral("background: transparent;"));
    m_bodyCard->setStyleSheet(QString());
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_spacer);
    column->addWidget(m_bodyCard, 0, Qt::AlignHCenter);
    m_scroll->setWidget(m_content);
    // The spacer lets clicks through to the header beneath.
    m_spacer->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (m_options.overlay)
    {
        m_options.overlay->setParent(m_card);
        m_options.overlay->raise();
        m_options.overlay->installEventFilter(this);
    }
    // A body taller than the space below the header lies over it.
    m_bodyCard->installEventFilter(this);
    // Scrolling moves the content widget, not the body card within it, so the card gets no move
    // event and the filter alone would miss it.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &OnboardingSheetWidget::maskHeader);
}

bool OnboardingSheetWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_options.overlay &&
        (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest ||
         event->type() == QEvent::Show))
    {
        // The filter sees the event before the overlay does, when its children still have their
        // old places. The zero timer measures them after the overlay has handled it.
        QTimer::singleShot(0, this, &OnboardingSheetWidget::maskOverlay);
    }
    if (watched == m_bodyCard && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
    {
        maskHeader();
    }
    return QWidget::eventFilter(watched, event);
}

void OnboardingSheetWidget::maskOverlay()
{
    // The overlay takes presses only where it shows something, so the body
    // beneath stays usable.
    QWidget* overlay = m_options.overlay;
    if (!overlay)
    {
        return;
    }
    QRegion shown;
    // Direct children are enough, as deeper widgets are clipped to them.
    for (QWidget* child : overlay->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    {
        if (child->isVisible())
        {
            shown += child->geometry();
        }
    }
    // An empty region would remove the mask and let the overlay take every press; one pixel
    // outside the widget hides it entirely instead.
    overlay->setMask(shown.isEmpty() ? QRegion(-1, -1, 1, 1) : shown);
}

void OnboardingSheetWidget::maskHeader()
{
    // The header stays above the scrolling area, so its presses reach it;
    // where the body card lies over it, the header leaves the card showing.
    QWidget* header = m_options.header;
    if (!header)
    {
        return;
    }
    // The body card's rectangle in the header's coordinates. In a card 830 high, a body of 376
    // starts at 454, just below the header, and the mask is cleared; a tall body of 450 starts at
    // 380 and covers the header's last 74 rows.
    const QRect body(m_bodyCard->mapTo(m_card, QPoint(0, 0)) - header->pos(), m_bodyCard->size());
    if (!body.intersects(header->rect()))
    {
        header->clearMask();
        return;
    }
    const QRegion covered(bodyOutline(body).toFillPolygon().toPolygon());
    // Subtracts the rounded outline rather than the rectangle, so the header still shows in the
    // body's two upper corners.
    header->setMask(QRegion(header->rect()) - covered);
}

int OnboardingSheetWidget::bodyMinimum(bool tallBody, int windowWidth)
{
    if (tallBody)
    {
        return 450;
    }
    return windowWidth <= 375 ? 320 : 376;
}

// A space of 1000 × 900 gives a card of 750 × 830 at (125, 35); a smaller space such as 360 × 640
// is filled completely.
QRect OnboardingSheetWidget::cardRect(QSize size, bool narrow)
{
    const int width = std::min(size.width(), narrow ? 450 : 750);
    const int height = std::min(size.height(), 830);
    return QRect((size.width() - width) / 2, (size.height() - height) / 2, width, height);
}

// The card comes first, as everything inside is measured from its size, and maskHeader last, as it
// reads the new geometry. The overlay's mask follows from its own resize event.
void OnboardingSheetWidget::place()
{
    const QRect cardGeometry = cardRect(size(), m_options.narrow);
    m_card->setGeometry(cardGeometry);
    const QRect inside(QPoint(0, 0), cardGeometry.size());
    if (m_options.header)
    {
        m_options.header->setGeometry(0, 0, inside.width(), kHeaderHeight);
    }
    const int minimum = bodyMinimum(m_options.tallBody, windowWidthOf(this));
    const int bodyWidth = std::min(kBodyMaximumWidth, inside.width());
    // A body whose texts need more than that grows up over the header rather
    // than squeezing them.
    const int needed = m_bodyCard->hasHeightForWidth() ? m_bodyCard->heightForWidth(bodyWidth) : 0;
    // With a minimum of 376 and texts that need 500, the body gets 500; in a card 830 high the
    // spacer is then 330 and the body laps 124 over the header.
    const int bodyHeight = std::max(minimum, needed);
    // Reaches 0 when the body is taller than the card: a body of 700 in a card of 640 leaves 60 to
    // scroll.
    m_spacer->setFixedHeight(std::max(0, inside.height() - bodyHeight));
    m_bodyCard->setFixedWidth(bodyWidth);
    m_bodyCard->setMinimumHeight(bodyHeight);
    m_scroll->setGeometry(inside);
    if (m_options.overlay)
    {
        m_options.overlay->setGeometry(inside);
        m_options.overlay->raise();
    }
    maskHeader();
}

void OnboardingSheetWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xF5, 0xF5, 0xF5));
    const QPixmap tile = assetPixmap(kBackground, devicePixelRatioF());
    // Also protects the loop: a null picture has width 0, so x would never advance.
    if (!tile.isNull())
    {
        // Logical size, so the tiles meet without gaps or overlap on high-density screens too.
        const QSizeF tileSize = tile.deviceIndependentSize();
        const qreal top = (height() - tileSize.height()) / 2.0;
        for (qreal x = 0; x < width(); x += tileSize.width())
        {
            painter.drawPixmap(QPointF(x, top), tile);
        }
    }
    painter.fillRect(QRectF(0, (height() - kBandHeight) / 2.0, width(), kBandHeight),
                     QColor(0xFF, 0x7F, 0x00));
    // The card's soft shadow.
    const QRect card = m_card->geometry();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Eight outlines, each 1 wider and all shifted 4 down, add up to a soft edge: beside the card
    // all eight overlap to about 17 % black, while the outermost ring has just one. The shadow
    // reaches 4 above, 8 to each side and 12 below.
    for (int i = 1; i <= 8; ++i)
    {
        painter.setBrush(QColor(0, 0, 0, 6));
        painter.drawRoundedRect(QRectF(card).adjusted(-i, -i + 4, i, i + 4), kCornerRadius + i,
                                kCornerRadius + i);
    }
}

void OnboardingSheetWidget::resizeEvent(QResizeEvent* event)
{
    place();
    QWidget::resizeEvent(event);
}

void OnboardingSheetWidget::showEvent(QShowEvent* event)
{
    // Placed again because the window width may have changed since the last resize.
    place();
    QWidget::showEvent(event);
    // Only the first show scrolls to the end; later ones keep the position the user left.
    if ((m_options.scrollToEndOnStart || m_options.reverse) && !m_scrolledOnStart)
    {
        m_scrolledOnStart = true;
        // The scroll bar's maximum is known only once the layout has run, so both the read and the
        // jump wait for the event loop.
        QTimer::singleShot(
            0, this,
            [this] { m_scroll->verticalScrollBar()->setValue(m_scroll->verticalScrollBar()->maximum()); });
    }
}

} // namespace kadenzo
