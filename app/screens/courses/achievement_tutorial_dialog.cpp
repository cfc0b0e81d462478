/*
 * Places a card and an arrow under a tapped widget and shows them as a dialog on a navigator. All
 * geometry starts from anchorRect, which converts the anchor's box to the dialog's coordinates;
 * arrowRect and cardRect build on it. The labels and the button are child widgets that place()
 * positions inside the card, while paintEvent draws the arrow and the card's background from the
 * same rectangles. Nothing is cached, so place() has to run again whenever the dialog's size
 * changes.
 */
#include "screens/courses/achievement_tutorial_dialog.h"

#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/navigation/navigator.h"
#include "widgets/page/asset_image.h"
#include "widgets/page/styled_label.h"

#include <QPainter>
#include <QPainterPath>

#include "app_localizations.h"

namespace kadenzo
{

namespace
{

const QString kTutorialArrow = QStringLiteral("assets/images/courses/arrow-up.png");
constexpr int kCardPadding = 20;
constexpr int kRowGap = 12;

} // namespace

AchievementTutorialDialog::AchievementTutorialDialog(bool isTensionRods, QWidget* anchor, QWidget* parent)
    : QWidget(parent), m_isTensionRods(isTensionRods), m_anchor(anchor)
{
    setObjectName(QStringLiteral("achievementTutorialDialog"));
    const AppLocalizations& texts = localizations(this);
    m_title = new StyledLabel(Theme::TextStyle::titleLarge, this);
    m_title->setTextStyle(Theme::TextStyle::titleLarge, 2);
    m_title->setColor(Theme::darkText);
    m_title->setText(isTensionRods ? texts.tensionRods() : texts.drumHeads());
    m_body = new StyledLabel(Theme::TextStyle::bodyMedium, this);
    m_body->setColor(Theme::text);
    m_body->setText(isTensionRods ? texts.earnTensionRodsBody() : texts.earnDrumHeadsBody());
    // The same word in every language.
    m_ok =
        new KadenzoButton(KadenzoButtonStyle::tutorial, KadenzoButtonSize::thin, QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_ok->setOnPressed([this] { close(); });
}

AchievementTutorialDialog::~AchievementTutorialDialog() = default;

bool AchievementTutorialDialog::show(bool isTensionRods, QWidget* anchor, std::function<void()> closed)
{
    // The application's navigator comes first; the one around the anchor is used only when the
    // former is not set.
    Navigator* navigator =
        appContext().applicationKey ? appContext().applicationKey.data() : Navigator::of(anchor);
    if (!navigator)
    {
        // Nothing was opened, so `closed` is dropped here without being run.
        return false;
    }
    DialogOptions options;
    options.barrierColor = QColor(0, 0, 0, 138);
    // A tap beside the card must not close it, which leaves "OK" as the way out offered here.
    options.barrierDismissible = false;
    navigator->showDialog(new AchievementTutorialDialog(isTensionRods, anchor), options, std::move(closed));
    return true;
}

QRect AchievementTutorialDialog::anchorRect() const
{
    // The anchor is a guarded pointer and may have been destroyed. The empty box returned then has
    // zero position and size, so the card starts at 0 + 0 + 18 = 18.
    if (!m_anchor || !parentWidget())
    {
        return {};
    }
    // Both points are taken in window coordinates and subtracted, so the anchor must be in the
    // same window as the dialog. An anchor at (40, 160) with the dialog at (0, 60) gives (40,
    // 100).
    const QPoint topLeft = m_anchor->mapTo(window(), QPoint(0, 0)) - mapTo(window(), QPoint(0, 0));
    return QRect(topLeft, m_anchor->size());
}

QRectF AchievementTutorialDialog::arrowRect() const
{
    const QRect anchor = anchorRect();
    const QSizeF size = assetPixmap(kTutorialArrow, devicePixelRatioF()).deviceIndependentSize();
    // For an anchor at (40, 100) sized 60 x 32 the arrow starts at x = 40 + 30 - 12 = 58 and y =
    // 132. The height is added by hand because QRect::bottom() would be one less.
    return QRectF(anchor.x() + anchor.width() / 2.0 - kArrowHalf, anchor.y() + anchor.height(), size.width(),
                  size.height());
}

QRect AchievementTutorialDialog::cardRect() const
{
    const QRect anchor = anchorRect();
    const int top = anchor.y() + anchor.height() + kArrowGap;
    // A dialog 800 wide gives 375 - 32 = 343; one 360 wide gives 328.
    const int width = std::min(kColumnWidth, this->width()) - 2 * kMargin;
    const int inner = std::max(1, width - 2 * kCardPadding);
    // The title wraps in what the button and the gap leave, and the taller of the two sets the
    // row's height. place() repeats this formula, so change both together or the contents no
    // longer fit the card.
    const int row = std::max(m_title->heightForWidth(inner - m_ok->sizeHint().width() - kRowGap),
                             m_ok->sizeHint().height());
    // With a row of 56 and a body of 60 this is 20 + 56 + 12 + 60 + 20 = 168.
    const int height = kCardPadding + row + kRowGap + m_body->heightForWidth(inner) + kCardPadding;
    return QRect(kMargin, top, width, height);
}

QSize AchievementTutorialDialog::sizeHint() const
{
    // Asks for the largest size a widget can have, so the hint itself does not limit the dialog to
    // its card.
    return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

// Hides QWidget::close, which is not virtual: a call through a QWidget pointer would not pop the
// navigator.
void AchievementTutorialDialog::close()
{
    if (Navigator* navigator = Navigator::of(this))
    {
        navigator->pop();
    }
}

void AchievementTutorialDialog::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void AchievementTutorialDialog::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The constructor cannot do this, since the anchor's box needs the dialog to have a parent.
    place();
}

void AchievementTutorialDialog::place()
{
    const QRect card = cardRect();
    const QRect inner = card.adjusted(kCardPadding, kCardPadding, -kCardPadding, -kCardPadding);
    const QSize ok = m_ok->sizeHint();
    const int row = std::max(m_title->heightForWidth(inner.width() - ok.width() - kRowGap), ok.height());
    // QRect::right() is the last column inside, hence the + 1 to make the button end flush with
    // the inner edge.
    m_ok->setGeometry(inner.right() + 1 - ok.width(), inner.top() + (row - ok.height()) / 2, ok.width(),
                      ok.height());
    const int titleHeight = m_title->heightForWidth(inner.width() - ok.width() - kRowGap);
    m_title->setGeometry(inner.left(), inner.top() + (row - titleHeight) / 2,
                         inner.width() - ok.width() - kRowGap, titleHeight);
    m_body->setGeometry(inner.left(), inner.top() + row + kRowGap, inner.width(),
                        m_body->heightForWidth(inner.width()));
    // The card and the arrow are painted, not laid out, so a move of the children needs a repaint
    // as well.
    update();
}

void AchievementTutorialDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPixmap arrow = assetPixmap(kTutorialArrow, devicePixelRatioF());
    // The target is in logical units and the source in the pixmap's own pixels, which differ on a
    // scaled display.
    painter.drawPixmap(arrowRect(), arrow, QRectF(arrow.rect()));
    // Rounded at the top only.
    const QRectF card(cardRect());
    QPainterPath panel;
    panel.moveTo(card.left(), card.bottom());
    panel.lineTo(card.left(), card.top() + kRadius);
    // Angles count counterclockwise from three o'clock, so 180 with a sweep of -90 goes from the
    // left edge up to the top; the second arc goes on from the top to the right edge.
    panel.arcTo(QRectF(card.left(), card.top(), 2 * kRadius, 2 * kRadius), 180, -90);
    panel.lineTo(card.right() - kRadius, card.top());
    panel.arcTo(QRectF(card.right() - 2 * kRadius, card.top(), 2 * kRadius, 2 * kRadius), 90, -90);
    panel.lineTo(card.right(), card.bottom());
    panel.closeSubpath();
    painter.fillPath(panel, Qt::white);
}

} // namespace kadenzo
