/*
 * Finds the navigator for a widget, which may be the widget itself or the nearest one above it,
 * and opens a page there, either plainly or as a dialog. Without a navigator the functions return
 * false and delete a page they were given, so the caller hands over ownership whatever the result.
 * A popup's page is wrapped twice: a card limits and clips it, and a frame keeps the margin around
 * the card.
 */
#include "widgets/navigation/kadenzo_navigator.h"

#include "utils/styles/theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
// The popup's card: rounded, clipped, no elevation.
class PopupCard : public QWidget
{
public:
    PopupCard(QWidget* page, QSize limit)
    {
        setObjectName(QStringLiteral("popupCard"));
        // Lowers the page's own bounds to the limit: with the standard limit a minimum width of
        // 600 becomes 450, while smaller values stay.
        page->setMinimumSize(page->minimumSize().boundedTo(limit));
        page->setMaximumSize(page->maximumSize().boundedTo(limit));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(page);
        setMaximumSize(limit);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::pageBackground);
        painter.drawRoundedRect(rect(), 20, 20);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QPainterPath path;
        path.addRoundedRect(rect(), 20, 20);
        // The page fills the card to its edges, so painting round corners would not round the
        // page; the mask cuts both.
        setMask(QRegion(path.toFillPolygon().toPolygon()));
        QWidget::resizeEvent(event);
    }
};

// Keeps 16 pixels between the card and the navigator's edges.
class PopupFrame : public QWidget
{
public:
    explicit PopupFrame(PopupCard* card) : m_card(card)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(16, 16, 16, 16);
        layout->addWidget(card, 0, Qt::AlignCenter);
    }
    QSize sizeHint() const override { return m_card->sizeHint() + QSize(32, 32); }

private:
    PopupCard* m_card;
};
} // namespace

namespace KadenzoNavigator
{

bool push(QWidget* context, QWidget* page, const PushOptions& options, Navigator::Closed closed)
{
    Navigator* navigator = qobject_cast<Navigator*>(context);
    if (!navigator)
    {
        navigator = Navigator::of(context);
    }
    if (!navigator)
    {
        delete page;
        return false;
    }
    navigator->push(page, options, std::move(closed));
    return true;
}

namespace
{
Navigator* navigatorFor(QWidget* context)
{
    auto* navigator = qobject_cast<Navigator*>(context);
    return navigator ? navigator : Navigator::of(context);
}
} // namespace

bool pushFadePage(QWidget* context, QWidget* page, Navigator::Closed closed)
{
    Navigator* navigator = navigatorFor(context);
    if (!navigator)
    {
        delete page;
        return false;
    }
    DialogOptions options;
    options.barrierColor = Qt::black;
    // The back request still closes the page, as backDismissible keeps its default of true.
    options.barrierDismissible = false;
    navigator->showDialog(page, options, std::move(closed), {TransitionKind::fade, 500, false});
    return true;
}

bool pushHeroDialog(QWidget* context, const std::function<QWidget*()>& builder, Navigator::Closed closed)
{
    Navigator* navigator = navigatorFor(context);
    if (!navigator)
    {
        // The builder has not run yet, so there is no page to delete.
        return false;
    }
    DialogOptions options;
    options.barrierDismissible = false;
    navigator->showDialog(builder(), options, std::move(closed), {TransitionKind::fade, 300, false});
    return true;
}

bool showPopup(QWidget* context, QWidget* page, Navigator::Closed closed, QSize limit)
{
    // An unset size is -1 × -1 and so invalid. A limit with just one negative side also falls back
    // to 450 × 700 as a whole.
    if (!limit.isValid())
    {
        limit = QSize(kPopupMaximumWidth, kPopupMaximumHeight);
    }
    Navigator* navigator = navigatorFor(context);
    if (!navigator)
    {
        delete page;
        return false;
    }
    DialogOptions options;
    options.barrierDismissible = false;
    // The route's content is the frame, so currentPage() returns the frame and not `page`.
    navigator->showDialog(new PopupFrame(new PopupCard(page, limit)), options, std::move(closed));
    return true;
}

} // namespace KadenzoNavigator

// From 1 to 3 and from 3 to 1 alike, t = 0.25 gives 1.5; for a falling scale the caller runs t
// from 1 down to 0.
double heroTransitionScale(double t, double source, double target)
{
    if (source < target)
    {
        return source + (target - source) * t;
    }
    if (source > target)
    {
        return target + (source - target) * t;
    }
    return target;
}

} // namespace kadenzo
