/*
 * Paints a chapter's square tile, either with its cover art or as a grey face with a music note,
 * and can turn it once about its left edge. The base class draws the face in paintFace(); the
 * animated class reuses that under a perspective transform. The turn begins with the first show of
 * an earned tile: a delayed single shot records the start time and starts the ticker, whose frames
 * then advance the value in step() until it reaches 1. A start time of 0 means that the turn has
 * not begun.
 */
#include "widgets/courses/chapter_drum_head_widget.h"

#include "services/clock/clock.h"
#include "services/clock/frame_ticker.h"
#include "widgets/highway/cover_art_image.h"
#include "widgets/page/asset_image.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kadenzo
{

namespace
{
const QColor kGreyFace = QColor::fromRgb(0xC9, 0xC9, 0xC9);
} // namespace

const QString ChapterDrumHeadWidget::kMusicNote = QStringLiteral("assets/images/courses/music-note.png");

ChapterDrumHeadWidget::ChapterDrumHeadWidget(const QString& coverArt, bool earned, QWidget* parent)
    : QWidget(parent), m_earned(earned), m_art(new CoverArtImage(coverArt, kRadius, this))
{
    setObjectName(QStringLiteral("chapterDrumHead"));
    setFixedSize(kSize, kSize);
    // The loader stays out of sight: the tile draws the picture itself.
    m_art->hide();
    // Art that arrives after the first paint shows up through this repaint.
    connect(m_art, &CoverArtImage::imageChanged, this, qOverload<>(&QWidget::update));
}

ChapterDrumHeadWidget::ChapterDrumHeadWidget(const Chapter& chapter, bool earned, QWidget* parent)
    : ChapterDrumHeadWidget(CoverArtImage::chapterUrl(chapter), earned, parent)
{
}

ChapterDrumHeadWidget::~ChapterDrumHeadWidget() = default;

QString ChapterDrumHeadWidget::coverArt() const
{
    return m_art->url();
}

// Draws in tile coordinates from (0, 0), so the animated tile can set a transform on the painter
// first.
void ChapterDrumHeadWidget::paintFace(QPainter& painter, bool earned) const
{
    const QRectF box(0, 0, kSize, kSize);
    if (earned)
    {
        // Asked for here and not in the constructor, so the grey face makes no request. It is
        // called at each earned paint, also on every frame of a turn.
        m_art->request();
        m_art->paintArt(painter, box);
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath face;
    face.addRoundedRect(box, kRadius, kRadius);
    painter.fillPath(face, kGreyFace);
    const double ratio = std::max(devicePixelRatioF(), 2.0);
    const QPixmap note = assetPixmap(kMusicNote, ratio);
    if (!note.isNull())
    {
        // The picture at 1/1.4 of its own size, centred.
        const QSizeF size = QSizeF(note.size()) / note.devicePixelRatio() / kMusicNoteScale;
        const QRectF at(box.center() - QPointF(size.width() / 2, size.height() / 2), size);
        // The source rectangle is in the pixmap's own pixels, unlike the target, so it takes the
        // undivided size.
        painter.drawPixmap(at, note, QRectF(note.rect()));
    }
    painter.restore();
}

void ChapterDrumHeadWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintFace(painter, m_earned);
}

AnimatedChapterDrumHeadWidget::AnimatedChapterDrumHeadWidget(const QString& coverArt, bool earned,
                                                             QWidget* parent, Clock* clock,
                                                             FrameTicker* ticker)
    : ChapterDrumHeadWidget(coverArt, earned, parent), m_clock(&clockOrSystem(clock)), m_ticker(ticker)
{
    // Replaces the fixed kSize square set by the base constructor.
    setFixedSize(sizeHint());
    // A ticker passed in stays the caller's; without one the tile creates and owns its own.
    if (!m_ticker)
    {
        m_ownTicker = createAnimationFrameTicker();
        m_ticker = m_ownTicker.get();
    }
    connect(m_ticker, &FrameTicker::frame, this, &AnimatedChapterDrumHeadWidget::step);
}

AnimatedChapterDrumHeadWidget::AnimatedChapterDrumHeadWidget(const Chapter& chapter, QWidget* parent)
    : AnimatedChapterDrumHeadWidget(CoverArtImage::chapterUrl(chapter), true, parent)
{
}

AnimatedChapterDrumHeadWidget::~AnimatedChapterDrumHeadWidget()
{
    // A ticker from outside can outlive the tile and would go on running after a turn that was cut
    // short. The pointer is tested first because isTurning() dereferences it.
    if (m_ticker && isTurning())
    {
        m_ticker->stop();
    }
}

bool AnimatedChapterDrumHeadWidget::isTurning() const
{
    return m_ticker->isActive() && m_value < 1.0 && m_startMs > 0.0;
}

void AnimatedChapterDrumHeadWidget::showEvent(QShowEvent* event)
{
    ChapterDrumHeadWidget::showEvent(event);
    // The tile turns once: hiding and showing it again does not repeat the turn. An unearned tile
    // returns before it is marked as shown.
    if (m_shown || !isEarned())
    {
        return;
    }
    m_shown = true;
    // The timer goes with the widget, so a tile gone by then never turns.
    m_start = m_clock->singleShot(std::chrono::milliseconds(kStartDelayMs),
                                  [this]
                                  {
                                      // Lifted just above 0 because a ticker that reads 0 at this
                                      // moment would otherwise look as if the turn had not begun,
                                      // and step() would ignore its frames.
                                      m_startMs = std::max(m_ticker->nowMs(), 1e-9);
                                      m_ticker->start();
                                  });
}

void AnimatedChapterDrumHeadWidget::step()
{
    // Frames can come in before the delay is over if the ticker is already running for something
    // else.
    if (m_startMs <= 0.0)
    {
        return;
    }
    // Linear in time: half of kTurnMs gives 0.5. The clamp makes a late last frame end at exactly
    // 1, a full circle, with the tile back in its flat position.
    m_value = std::clamp((m_ticker->nowMs() - m_startMs) / kTurnMs, 0.0, 1.0);
    if (m_value >= 1.0)
    {
        m_ticker->stop();
    }
    update();
}

QTransform AnimatedChapterDrumHeadWidget::turnTransform(double value)
{
    // A perspective of 0.002 per pixel of depth and a turn about the
    // vertical axis through the left edge: x' = x·cos θ over
    // w = 1 − 0.002·x·sin θ.
    const double angle = value * 2 * M_PI;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // At value 0.25 the cosine is 0, so the tile is seen edge-on; at 0.5 it is −1, so x becomes −x
    // and the tile lies mirrored to the left of the axis. The third entry puts the perspective
    // into w, which also scales y: with a sine of 1, w at x = 100 is 0.8.
    return QTransform(c, 0, -0.002 * s, 0, 1, 0, 0, 0, 1);
}

void AnimatedChapterDrumHeadWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(tileRect().topLeft());
    // Combined with the translation, not put in its place, so that the axis is the tile's left
    // edge and not the widget's.
    painter.setTransform(turnTransform(m_value), true);
    paintFace(painter, showsEarnedFace());
}

} // namespace kadenzo
