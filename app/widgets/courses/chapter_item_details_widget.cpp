/*
 * Builds the text card beside a chapter's drum head and paints its faded background. The
 * constructor stacks the song title, the chapter title and the rod count in a scroll area and
 * leaves a blank on the drum head's side; the same side flag steers the alignment, the card's box
 * and the direction of the fade. Painting takes the colour from the lock or the unlock progress
 * and draws a pixmap made by drawCard(): a card without progress shares one through the asset
 * image service, an unlocking card keeps its own in m_card.
 */
#include "widgets/courses/chapter_item_details_widget.h"

#include "utils/context/app_context.h"
#include "utils/images/asset_image_service.h"
#include "utils/styles/theme.h"
#include "widgets/page/asset_image_view.h"
#include "widgets/page/elided_label.h"
#include "widgets/page/styled_label.h"
#include "widgets/page/transparent_scroll_area.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace kadenzo
{

namespace
{
const QColor kLockedCard{0xE8, 0xE8, 0xE8};
const QColor kOpenCard{0xF8, 0xF8, 0xF8};
constexpr int kDetailsPadding = 16;

QColor blendCard(const QColor& from, const QColor& to, double t)
{
    const double f = std::clamp(t, 0.0, 1.0);
    const auto mix = [f](int a, int b) { return int(std::lround(a + (b - a) * f)); };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
}

// `text` cut after `lines` lines of `width`, the last one ending in an ellipsis.
QString elideToLines(const QString& text, const QFont& font, int width, int lines)
{
    // Without a width there is nothing to wrap against, so the text stays whole.
    if (width <= 0)
    {
        return text;
    }
    QTextLayout layout(text, font);
    layout.beginLayout();
    int shown = 0;
    int lastStart = 0;
    // createLine() goes on where the last line ended and turns invalid once the text is used up.
    // With `lines` = 2 the loop stops at the second line, whose start is where the cut may begin.
    while (true)
    {
        QTextLine line = layout.createLine();
        if (!line.isValid())
        {
            break;
        }
        line.setLineWidth(width);
        if (++shown == lines)
        {
            lastStart = line.textStart();
            break;
        }
    }
    layout.endLayout();
    if (shown < lines)
    {
        return text;
    }
    // The rest is everything from the last permitted line on, not that line alone: a title that
    // first wraps after 18 characters keeps those 18 and has all the others elided to one width. A
    // rest that fits comes back unchanged.
    const QString rest = text.mid(lastStart);
    return text.left(lastStart) + QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
}

// The chapter title: the body style, two lines at most.
class TwoLineTitle : public StyledLabel
{
public:
    explicit TwoLineTitle(QWidget* parent) : StyledLabel(Theme::TextStyle::bodyMedium, parent) {}
    void setFullText(const QString& text)
    {
        // text() holds the cut title, so the whole one is kept here; refitting from text() could
        // not bring words back when the label grows wider.
        m_full = text;
        refit();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        StyledLabel::resizeEvent(event);
        refit();
    }

private:
    void refit()
    {
        const QString fitted = elideToLines(m_full, Theme::font(Theme::TextStyle::bodyMedium), width(), 2);
        if (fitted != text())
        {
            setText(fitted);
        }
    }
    QString m_full;
};
} // namespace

ChapterItemDetailsWidget::ChapterItemDetailsWidget(bool drumHeadOnLeft, const Chapter& chapter, bool isLocked,
                                                   std::optional<double> unlockProgress, QWidget* parent)
    : QWidget(parent), m_drumHeadOnLeft(drumHeadOnLeft), m_locked(isLocked), m_unlockProgress(unlockProgress)
{
    setObjectName(QStringLiteral("chapterItemDetails"));
    const Qt::Alignment side = drumHeadOnLeft ? Qt::AlignRight : Qt::AlignLeft;

    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(kDetailsPadding, kDetailsPadding, kDetailsPadding, kDetailsPadding);
    column->setSpacing(4);
    // The stretches above and below the three rows centre them when the card is taller than they
    // need.
    column->addStretch(1);

    // The small title style, one size smaller and one weight lighter.
    m_songTitle = new ElidedLabel(Theme::TextStyle::labelLarge, -1, content);
    m_songTitle->setObjectName(QStringLiteral("chapterSongTitle"));
    m_songTitle->setColor(Theme::text);
    m_songTitle->setAlignment(side | Qt::AlignVCenter);
    m_songTitle->setText(chapter.songTitle);
    column->addWidget(m_songTitle);

    auto* title = new TwoLineTitle(content);
    title->setObjectName(QStringLiteral("chapterTitle"));
    title->setColor(Theme::darkText);
    title->setAlignment(side);
    // The layout has not set the label's width yet, so this cut is provisional; resizeEvent() cuts
    // again from the real width.
    title->setFullText(chapter.title);
    m_title = title;
    column->addWidget(m_title);

    m_rods = new QWidget(content);
    m_rods->setObjectName(QStringLiteral("chapterRods"));
    auto* rods = new QHBoxLayout(m_rods);
    rods->setContentsMargins(0, 0, 0, 0);
    rods->setSpacing(6);
    auto* rod = new AssetImageView(kTensionRodAsset, QSize(12, 20), m_rods);
    m_rodsLabel = new StyledLabel(Theme::TextStyle::labelLarge, m_rods);
    m_rodsLabel->setColor(Theme::text);
    m_rodsLabel->setText(rodsText(chapter));
    // The fixed width leaves the spare room to the stretch, which pushes rod and label to the same
    // side as the titles.
    m_rodsLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    if (drumHeadOnLeft)
    {
        rods->addStretch(1);
    }
    rods->addWidget(rod, 0, Qt::AlignVCenter);
    rods->addWidget(m_rodsLabel, 0, Qt::AlignVCenter);
    if (!drumHeadOnLeft)
    {
        rods->addStretch(1);
    }
    column->addWidget(m_rods);
    column->addStretch(1);

    m_scroll = transparentScrollArea(content, this);
    m_scroll->setObjectName(QStringLiteral("chapterDetailsScroll"));
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A card rebuilt while its row reveals itself would flash the style's bar.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(QStringLiteral("background: transparent;"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // This blank has to match cardRect(), which leaves out the same kDrumHeadSpace: of a width of
    // 375, both the scroll area and the painted card get 247.
    if (drumHeadOnLeft)
    {
        row->addSpacing(kDrumHeadSpace);
    }
    row->addWidget(m_scroll, 1);
    if (!drumHeadOnLeft)
    {
        row->addSpacing(kDrumHeadSpace);
    }
}

// A progress outranks the lock flag: at 0.0 the card has the locked colour even when `isLocked` is
// false, so an opened chapter can look locked until its reveal moves.
QColor ChapterItemDetailsWidget::cardColor(bool isLocked, std::optional<double> unlockProgress)
{
    if (unlockProgress)
    {
        return blendCard(kLockedCard, kOpenCard, *unlockProgress);
    }
    return isLocked ? kLockedCard : kOpenCard;
}

void ChapterItemDetailsWidget::setUnlockProgress(std::optional<double> unlockProgress)
{
    if (unlockProgress != m_unlockProgress)
    {
        m_unlockProgress = unlockProgress;
        update();
    }
}

QString ChapterItemDetailsWidget::rodsText(const Chapter& chapter)
{
    return QString::number(chapter.earnedBasicTensionRods + chapter.earnedModerateTensionRods) +
           QStringLiteral(" / ") + QString::number(kRodsTotal);
}

QString ChapterItemDetailsWidget::rodsLabelText() const
{
    return m_rodsLabel->text();
}

QRect ChapterItemDetailsWidget::cardRect() const
{
    // A widget narrower than the blank gets an empty card, not a negative width, and paintEvent()
    // then draws nothing.
    const int width = std::max(0, this->width() - kDrumHeadSpace);
    return m_drumHeadOnLeft ? QRect(kDrumHeadSpace, 0, width, height()) : QRect(0, 0, width, height());
}

void ChapterItemDetailsWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect card = cardRect();
    const QColor full = cardColor();
    const double ratio = painter.device()->devicePixelRatioF();
    // The pixmap is measured in device pixels: 247 × 120 at a ratio of 1.5 is 370.5 × 180, rounded
    // to 371 × 180.
    const QSize cardSize = (QSizeF(card.size()) * ratio).toSize();
    if (cardSize.isEmpty())
    {
        return;
    }
    if (!m_unlockProgress)
    {
        // A card at rest looks like every other card of its side and lock:
        // the cards share it, so a card scrolled into view draws nothing anew.
        // Kept by the asset image service.
        AssetImageService& service = *appContext().images;
        // The key names what drawCard()'s result depends on: side, logical size, ratio and colour.
        // Seventeen digits keep ratios that differ only slightly from sharing a key.
        const QByteArray key = QStringLiteral("chapter-card:%1 %2x%3 %4 %5")
                                   .arg(int(m_drumHeadOnLeft))
                                   .arg(card.width())
                                   .arg(card.height())
                                   .arg(ratio, 0, 'g', 17)
                                   .arg(full.name(QColor::HexArgb))
                                   .toUtf8();
        std::optional<AssetImageService::Picture> shared = service.find(key);
        if (!shared)
        {
            QPixmap layer;
            drawCard(layer, card.size(), ratio, full);
            shared = AssetImageService::Picture{{}, layer, {}, {}, 0};
            // If the service does not take the picture, `shared` is emptied and the card falls
            // through to its own pixmap below.
            if (!service.insert(key, *shared))
            {
                shared.reset();
            }
        }
        if (shared)
        {
            m_card = QPixmap();
            painter.drawPixmap(card.topLeft(), shared->pixmap);
            return;
        }
    }
    // An unlocking card (or one past the shared budget) is this card's alone.
    if (m_card.isNull() || m_card.size() != cardSize || m_card.devicePixelRatioF() != ratio ||
        m_cardColor != full)
    {
        // Colour is compared, not progress: 232 to 248 holds only 17 rounded shades, so animation
        // steps that land on the same shade reuse the pixmap.
        drawCard(m_card, card.size(), ratio, full);
        m_cardColor = full;
    }
    painter.drawPixmap(card.topLeft(), m_card);
}

void ChapterItemDetailsWidget::drawCard(QPixmap& layer, QSize size, double ratio, const QColor& full) const
{
    const QSize cardSize = (QSizeF(size) * ratio).toSize();
    if (layer.isNull() || layer.size() != cardSize)
    {
        layer = QPixmap(cardSize);
    }
    // Setting the ratio before the painter opens lets the drawing use logical units. The fill
    // wipes what a reused pixmap still shows.
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    QPainter painter(&layer);
    painter.setRenderHint(QPainter::Antialiasing);
    // The card fades out towards the drum head's side.
    const QRectF box(QPointF(0, 0), QSizeF(size));
    QColor clear = full;
    clear.setAlpha(0);
    QLinearGradient gradient(box.topLeft(), box.topRight());
    // With the head on the left the fade covers the first 0.4 of the width, about 99 of 247
    // pixels; on the right it is mirrored and runs from 0.6 to 1.0. `clear` differs from `full` in
    // alpha only, so the shade itself does not shift.
    gradient.setColorAt(m_drumHeadOnLeft ? 0.0 : 1.0, clear);
    gradient.setColorAt(m_drumHeadOnLeft ? 0.4 : 0.6, full);
    gradient.setColorAt(m_drumHeadOnLeft ? 1.0 : 0.0, full);
    QPainterPath path;
    path.addRoundedRect(box, kRadius, kRadius);
    painter.fillPath(path, gradient);
}

} // namespace kadenzo
