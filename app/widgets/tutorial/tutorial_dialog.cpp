/*
 * Lays out and paints a tutorial card with its band and arrow, and shows it as a popover. Sizes
 * start in cardHeight(), which cardRect() turns into a place in the box; layout, painting and the
 * layer's outside-press test all use that rectangle, so they agree on where the card is.
 * showTutorialPopover() wraps the dialog in a TutorialPopoverLayer and ties its button to the
 * layer's dismiss().
 */
#include "widgets/tutorial/tutorial_dialog.h"

#include "utils/styles/theme.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/navigation/navigator.h"
#include "widgets/page/asset_image.h"
#include "widgets/page/styled_label.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>

namespace kadenzo
{
namespace
{
constexpr double kCornerRadius = 20.0;
// Between title row and body; cardHeight() and placeContent() both have to count it.
constexpr int kBodyGap = 24;

// The popover's full-area content: places the dialog in its box and closes
// on a press outside the card.
class TutorialPopoverLayer : public QWidget
{
public:
    TutorialPopoverLayer(TutorialDialog* dialog, const QRect& box, QSize area) : m_dialog(dialog), m_box(box)
    {
        setObjectName(QStringLiteral("tutorialPopover"));
        setAttribute(Qt::WA_TranslucentBackground);
        // From here the dialog belongs to the layer and is deleted with it.
        dialog->setParent(this);
        setMinimumSize(area);
    }

    QSize sizeHint() const override { return minimumSize(); }

protected:
    // The box stays as given at construction; a resize of the layer only applies it again.
    void resizeEvent(QResizeEvent*) override { m_dialog->setGeometry(m_box); }
    void mousePressEvent(QMouseEvent* event) override
    {
        event->accept();
        // cardRect() is in the dialog's coordinates and the event in the layer's, so the card is
        // shifted by the dialog's position: with the dialog at y = 300, a card top of 58 becomes
        // 358. The band, the arrow and the box's margins count as outside.
        const QRect card = m_dialog->cardRect().translated(m_dialog->pos());
        if (!card.contains(event->position().toPoint()))
        {
            dismiss();
        }
    }

public:
    void dismiss()
    {
        if (Navigator* navigator = Navigator::of(this))
        {
            navigator->pop();
        }
    }

private:
    TutorialDialog* m_dialog;
    QRect m_box;
};
} // namespace

TutorialDialog::TutorialDialog(const QString& title, const QString& body, const QString& buttonText,
                               double arrowX, Direction direction, QWidget* parent)
    : QWidget(parent), m_arrowX(arrowX), m_direction(direction)
{
    setObjectName(QStringLiteral("tutorialDialog"));
    m_titleRow = new QWidget(this);
    auto* row = new QHBoxLayout(m_titleRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    m_title = new StyledLabel(Theme::TextStyle::titleMedium, m_titleRow);
    m_title->setObjectName(QStringLiteral("tutorialTitle"));
    m_title->setText(title);
    m_title->setColor(Theme::darkText);
    m_button =
        new KadenzoButton(KadenzoButtonStyle::tutorial, KadenzoButtonSize::thin, buttonText, m_titleRow);
    m_button->setObjectName(QStringLiteral("tutorialButton"));
    // m_onDone is read when the button is pressed, not now, so setOnDone() may be called after
    // construction. Without a handler a press does nothing.
    m_button->setOnPressed(
        [this]
        {
            if (m_onDone)
            {
                m_onDone();
            }
        });
    row->addWidget(m_title, 1, Qt::AlignVCenter);
    row->addWidget(m_button, 0, Qt::AlignVCenter);
    m_body = new StyledLabel(Theme::TextStyle::bodyLarge, this);
    m_body->setObjectName(QStringLiteral("tutorialBody"));
    m_body->setText(body);
    m_body->setColor(Theme::darkText);
}

int TutorialDialog::cardHeight() const
{
    // A width of 375 leaves 375 - 32 - 64 = 279 for the content. The clamps to 0 keep a very
    // narrow widget from asking for the height at a negative width.
    const int inner = std::max(0, width() - 2 * kMargin - 2 * kPadding);
    // The title wraps in what the button and the row's spacing of 16 leave over; the two must
    // match the constructor's layout. The taller of title and button sets the row's height.
    const int titleHeight =
        std::max(m_title->heightForWidth(std::max(0, inner - m_button->sizeHint().width() - 16)),
                 m_button->sizeHint().height());
    // A title row of 48 and a body of 120 give 32 + 48 + 24 + 120 + 32 = 256.
    return kPadding + titleHeight + kBodyGap + m_body->heightForWidth(inner) + kPadding;
}

QRect TutorialDialog::cardRect() const
{
    const int cardWidth = std::max(0, width() - 2 * kMargin);
    const int height = cardHeight();
    if (m_direction == Direction::up)
    {
        return {kMargin, kMargin + kCardTopUp, cardWidth, height};
    }
    // Counted up from the box's bottom, so a longer text moves the card's top and leaves the band
    // in place. In a box 600 high, a card of 256 starts at 600 - 68 - 8 - 256 = 268 and ends at
    // 524.
    return {kMargin, this->height() - kFreeBelow - kBandHeight - height, cardWidth, height};
}

QRectF TutorialDialog::arrowRect() const
{
    // The arrow overlaps its neighbour by 3 either way: pointing up it spans 40 to 61 with the
    // card's top at 58; pointing down in a box 600 high it spans 529 to 550 with the band ending
    // at 532.
    const double top =
        m_direction == Direction::up ? kArrowTopUp : height() - kArrowBottomDown - kArrowSize.height();
    return {m_arrowX, top, double(kArrowSize.width()), double(kArrowSize.height())};
}

void TutorialDialog::placeContent()
{
    const QRect card = cardRect();
    const QRect inner = card.adjusted(kPadding, kPadding, -kPadding, -kPadding);
    // Works back from the card's height to the title row's, undoing the sum in cardHeight(): 256 -
    // 64 - 24 - 120 = 48.
    const int titleHeight = card.height() - 2 * kPadding - kBodyGap - m_body->heightForWidth(inner.width());
    m_titleRow->setGeometry(inner.left(), inner.top(), inner.width(), titleHeight);
    m_body->setGeometry(inner.left(), inner.top() + titleHeight + kBodyGap, inner.width(),
                        inner.height() - titleHeight - kBodyGap);
}

void TutorialDialog::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeContent();
}

void TutorialDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = cardRect();
    // The band under the card.
    painter.fillRect(QRectF(card.left(), card.bottom() + 1, card.width(), kBandHeight), Theme::tutorial);
    QPainterPath shape;
    shape.moveTo(card.left(), card.bottom() + 1);
    shape.lineTo(card.left(), card.top() + kCornerRadius);
    shape.arcTo(QRectF(card.left(), card.top(), 2 * kCornerRadius, 2 * kCornerRadius), 180, -90);
    shape.lineTo(card.right() + 1 - kCornerRadius, card.top());
    shape.arcTo(
        QRectF(card.right() + 1 - 2 * kCornerRadius, card.top(), 2 * kCornerRadius, 2 * kCornerRadius), 90,
        -90);
    shape.lineTo(card.right() + 1, card.bottom() + 1);
    shape.closeSubpath();
    painter.fillPath(shape, Qt::white);

    // The arrow: the image points up at the control above; turned by half
    // a turn and tinted orange it hangs under the band, pointing down.
    const QRectF arrow = arrowRect();
    // Drawn last so that the arrow lies over the card or band where they overlap.
    if (m_direction == Direction::up)
    {
        const QPixmap image = assetPixmap(kArrowAsset, devicePixelRatioF());
        painter.drawPixmap(arrow, image, QRectF(image.rect()));
        return;
    }
    const QPixmap tinted = tintedAssetPixmap(kArrowAsset, devicePixelRatioF(), Theme::tutorial);
    // Moving the origin to the arrow's centre first makes the half turn happen in place. Rotating
    // first would reverse the move and put the arrow outside the box. The target rectangle is
    // therefore centred on the origin.
    painter.translate(arrow.center());
    painter.rotate(180);
    painter.drawPixmap(QRectF(-arrow.width() / 2, -arrow.height() / 2, arrow.width(), arrow.height()), tinted,
                       QRectF(tinted.rect()));
}

// Takes over `dialog` whatever the result, so the caller must not use it after a false return.
bool showTutorialPopover(Navigator* navigator, TutorialDialog* dialog, const QRect& box,
                         std::function<void()> closed)
{
    if (!navigator)
    {
        // No layer has adopted the dialog yet, so it has to be deleted here; `closed` is dropped
        // without being called.
        delete dialog;
        return false;
    }
    auto* layer = new TutorialPopoverLayer(dialog, box, navigator->size());
    // Replaces any handler set earlier. The QPointer becomes null once the layer is destroyed, so
    // a late call finds nothing to dismiss.
    dialog->setOnDone(
        [layer = QPointer<TutorialPopoverLayer>(layer)]
        {
            if (layer)
            {
                layer->dismiss();
            }
        });
    DialogOptions options;
    options.barrierDismissible = false; // the layer covers it and closes on its own
    navigator->showDialog(layer, options, std::move(closed));
    return true;
}

} // namespace kadenzo
