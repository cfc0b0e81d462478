/*
 * Supplies the shared pieces of an explanation card: its heading row, its painted shape and the
 * layer that holds it. The Done button and a press beside the card both end in popNavigatorOf(),
 * which looks the navigator up at that moment and does nothing if there is none.
 */
#include "widgets/tutorial/tutorial_card.h"

#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/navigation/navigator.h"
#include "widgets/page/styled_label.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace kadenzo::TutorialCard
{

namespace
{
constexpr double kCardCornerRadius = 20.0;

void popNavigatorOf(QWidget* widget)
{
    if (Navigator* navigator = Navigator::of(widget))
    {
        navigator->pop();
    }
}
} // namespace

// The title and button become children of `card`, but the row has no parent yet: the caller has to
// add it to a layout, which then owns it.
Header header(QWidget* card, const QString& title, const QString& titleName, const QString& doneName)
{
    Header parts;
    parts.row = new QHBoxLayout();
    parts.row->setSpacing(16);
    parts.title = new StyledLabel(Theme::TextStyle::titleMedium, card);
    parts.title->setObjectName(titleName);
    parts.title->setText(title);
    parts.title->setColor(Theme::darkText);
    parts.done = new KadenzoButton(KadenzoButtonStyle::tutorial, KadenzoButtonSize::thin,
                                   localizations(card).doneTitle(), card);
    parts.done->setObjectName(doneName);
    // Capturing the bare pointer works because the button is the card's child and is destroyed
    // with it.
    parts.done->setOnPressed([card] { popNavigatorOf(card); });
    // Stretch 1 gives the title all the spare width, while the button keeps its own.
    parts.row->addWidget(parts.title, 1, Qt::AlignVCenter);
    parts.row->addWidget(parts.done, 0, Qt::AlignVCenter);
    return parts;
}

void paint(QPainter& painter, const QRectF& card, int bandHeight)
{
    painter.fillRect(QRectF(card.left(), card.bottom(), card.width(), bandHeight), Theme::tutorial);
    const double radius = kCardCornerRadius;
    QPainterPath shape;
    shape.moveTo(card.left(), card.bottom());
    shape.lineTo(card.left(), card.top() + radius);
    // Qt counts arc angles anticlockwise from three o'clock, so starting at 180 with a sweep of
    // -90 runs clockwise from the left edge to the top. The lower corners stay square to meet the
    // band.
    shape.arcTo(QRectF(card.left(), card.top(), 2 * radius, 2 * radius), 180, -90);
    shape.lineTo(card.right() - radius, card.top());
    shape.arcTo(QRectF(card.right() - 2 * radius, card.top(), 2 * radius, 2 * radius), 90, -90);
    shape.lineTo(card.right(), card.bottom());
    shape.closeSubpath();
    painter.fillPath(shape, Qt::white);
}

Navigator* navigatorFor(QWidget* context)
{
    auto* navigator = qobject_cast<Navigator*>(context);
    if (!navigator && context)
    {
        navigator = Navigator::of(context);
    }
    return navigator;
}

Layer::Layer(QWidget* card, QSize area, const QString& name, Place place)
    : m_card(card), m_place(std::move(place))
{
    setObjectName(name);
    setAttribute(Qt::WA_TranslucentBackground);
    // The layer becomes the card's parent and so deletes it along with itself.
    card->setParent(this);
    setMinimumSize(area);
}

void Layer::resizeEvent(QResizeEvent*)
{
    // `place` is asked again on each resize, so the card follows the layer's current size.
    m_card->setGeometry(m_place(*m_card, size()));
}

void Layer::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // A press that the card itself ignores is passed up to this layer, so the position must be
    // tested before closing.
    if (!m_card->geometry().contains(event->position().toPoint()))
    {
        popNavigatorOf(this);
    }
}

} // namespace kadenzo::TutorialCard
