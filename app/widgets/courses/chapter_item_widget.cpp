/*
 * Runs one row of the chapter path: it arranges the drum head, the details card and the song
 * preview, draws the dotted line and plays the unlock. The constructor and setRow() both go
 * through build(), which compares the course page's marker with the row's index, starts or sets
 * the two animations and renews the views. From then on the path controller repaints the line,
 * while the lock controller passes its value to card and head through refreshReveal(). The head is
 * normally a child of the row's parent, so place() has to run whenever the row moves, resizes,
 * shows, hides or changes parent.
 */
#include "widgets/courses/chapter_item_widget.h"

#include "models/classes/chapter_rules.h"
#include "services/clock/animation_controller.h"
#include "services/clock/clock.h"
#include "utils/context/app_context.h"
#include "utils/images/asset_image_service.h"
#include "widgets/courses/chapter_item_details_widget.h"
#include "widgets/courses/chapter_song_preview.h"
#include "widgets/courses/drum_head_widget.h"
#include "widgets/highway/cover_art_image.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kadenzo
{

ChapterItemWidget::ChapterItemWidget(Row row, int index, std::function<void(int)> onTap, QWidget* parent,
                                     Clock* clock, FrameTicker* ticker, const SongApiService* songs)
    : QWidget(parent), m_row(std::move(row)), m_index(index), m_onTap(std::move(onTap)),
      m_clock(&clockOrSystem(clock)), m_ticker(ticker),
      m_path(new AnimationController(std::chrono::milliseconds(kPathMs), ticker, this)),
      m_locked(new AnimationController(std::chrono::milliseconds(kRevealMs), ticker, this))
{
    setObjectName(QStringLiteral("chapterItem%1").arg(index));
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_path, &AnimationController::valueChanged, this, [this] { update(pathRect()); });
    connect(m_locked, &AnimationController::valueChanged, this, &ChapterItemWidget::refreshReveal);
    // build() leads to place(), which sets the geometry of both preview widgets, so they have to
    // exist before it is called.
    m_previewBox = new QWidget(this);
    m_preview = new ChapterSongPreview(*m_row.chapter, songs, nullptr, nullptr, m_previewBox);
    build();
}

ChapterItemWidget::~ChapterItemWidget()
{
    // The head usually belongs to the row's parent, so deleting the row's children would not reach
    // it. If the parent has already deleted it, the QPointer is null and this does nothing.
    delete m_head;
}

void ChapterItemWidget::setRow(Row row)
{
    m_row = std::move(row);
    build();
}

bool ChapterItemWidget::isLocked() const
{
    return isChapterLocked(*m_row.chapter, m_row.previous.get());
}

double ChapterItemWidget::pathProgress() const
{
    // m_path may still hold another value in a free course; it is masked here, so both painting
    // and callers see 0.0.
    return m_row.course.isFree == 1 ? 0.0 : m_path->value();
}

std::optional<double> ChapterItemWidget::unlockProgress() const
{
    // With a marker of 3, row 3 fills its line and row 4 gets a value here; other rows get none.
    if (m_row.unlockPathIndex && *m_row.unlockPathIndex == m_index - 1)
    {
        return m_locked->value();
    }
    return std::nullopt;
}

void ChapterItemWidget::build()
{
    const std::optional<int> marker = m_row.unlockPathIndex;
    if (marker && *marker == m_index)
    {
        // setRow() can come again while the line fills, so a run under way or a full line is left
        // alone.
        if (m_path->status() != AnimationController::Status::forward && m_path->value() < 1.0)
        {
            m_path->forward();
        }
    }
    else
    {
        m_path->setValue(isChapterPassed(*m_row.chapter) ? 1.0 : 0.0);
        // m_revealFor remembers the marker already handled. Without it each rebuild would put the
        // lock back to 0.0 and start the wait again.
        if (marker && *marker == m_index - 1 && m_revealFor != marker)
        {
            // The newly opened chapter: its lock goes a second after the marker.
            m_revealFor = marker;
            m_locked->setValue(0.0);
            QPointer<ChapterItemWidget> self(this);
            // The delay equals kPathMs: if both rows get the marker together, the line above fills
            // from 0 to 1000 ms and the lock fades from 1000 to 1300 ms. The QPointer covers a
            // callback that runs after the row is gone.
            m_revealTimer = m_clock->singleShot(std::chrono::milliseconds(kRevealDelayMs),
                                                [self]
                                                {
                                                    if (self)
                                                    {
                                                        self->m_locked->forward();
                                                    }
                                                });
        }
    }
    // Once the marker is gone or points elsewhere it is forgotten, so the same marker can play the
    // reveal again later.
    if (!marker || *marker != m_index - 1)
    {
        m_revealFor.reset();
    }
    refreshViews();
}

void ChapterItemWidget::refreshViews()
{
    const Chapter& chapter = *m_row.chapter;
    const bool locked = isLocked();
    const std::optional<double> unlock = unlockProgress();
    // The card takes its texts only in its constructor, so it is replaced; the head lives on and
    // gets a new config.
    delete m_details;
    m_details = new ChapterItemDetailsWidget(startsLeft(), chapter, locked, unlock, this);
    // Clicks fall through the card, and likewise the head, to the row's own mouse handlers.
    m_details->setAttribute(Qt::WA_TransparentForMouseEvents);
    DrumHeadConfig config;
    config.width = kHeadWidth;
    config.height = kHeadHeight;
    config.newTensionRods = 0;
    config.earnedTensionRods = int(chapter.earnedBasicTensionRods + chapter.earnedModerateTensionRods);
    config.coverArt = CoverArtImage::chapterUrl(chapter);
    config.earnedDrumHead = chapter.earnedDrumHead == 1;
    // The free-course exception applies to the head alone; the card above is given the plain lock
    // state.
    config.locked = m_row.course.isFree == 0 && locked;
    config.showLogo = false;
    config.unlockProgress = unlock;
    if (!m_head)
    {
        m_head = new DrumHeadWidget(config, headHost(), m_clock, m_ticker);
        m_head->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_head->setProperty("heroTag", QStringLiteral("drum-head-%1").arg(m_index));
    }
    else
    {
        m_head->setConfig(config);
    }
    place();
    // A child added to a visible parent stays hidden until it is shown; by now place() has given
    // it its geometry.
    m_details->show();
    update(pathRect());
}

void ChapterItemWidget::refreshReveal()
{
    const std::optional<double> unlock = unlockProgress();
    // A full renewal is needed when a view does not exist yet, or when a progress has appeared or
    // gone since the head's last config.
    if (!m_details || !m_head || unlock.has_value() != m_head->config().unlockProgress.has_value())
    {
        refreshViews();
        return;
    }
    // A step of the reveal changes nothing but its progress: the card and
    // the head take it as they are.
    m_details->setUnlockProgress(unlock);
    DrumHeadConfig config = m_head->config();
    config.unlockProgress = unlock;
    m_head->setConfig(config);
}

void ChapterItemWidget::place()
{
    const int w = width();
    if (m_details)
    {
        m_details->setGeometry(0, 0, w, kTapHeight);
    }
    if (m_head)
    {
        QWidget* host = headHost();
        if (m_head->parentWidget() != host)
        {
            // setParent() hides a widget, so the setVisible() further down has to come after it.
            m_head->setParent(host);
        }
        // The head's geometry is in its host's coordinates, so the row's position is added when
        // the host is the parent. The bleed grows the box outwards round the 168 × 107 head: in an
        // odd row 375 wide the head starts at 375 - 168 = 207, and a left bleed of 5 would put the
        // widget at 202.
        const QPoint origin = host == this ? QPoint() : pos();
        const QMargins bleed = m_head->bleed();
        const int x = origin.x() + (startsLeft() ? 0 : w - kHeadWidth);
        m_head->setGeometry(x - bleed.left(), origin.y() - bleed.top(),
                            kHeadWidth + bleed.left() + bleed.right(),
                            kHeadHeight + bleed.top() + bleed.bottom());
        // Over the row above, as the path's later rows draw over earlier ones.
        m_head->setVisible(host == this || !isHidden());
        m_head->raise();
    }
    const int previewX = startsLeft() ? 0 : w - kHeadWidth;
    m_previewBox->setGeometry(previewX, kTapHeight, kHeadWidth, kPreviewHeight);
    m_preview->setGeometry(0, 0, kHeadWidth, kPreviewHeight);
}

DrumHeadWidget* ChapterItemWidget::drumHead() const
{
    return m_head;
}

QWidget* ChapterItemWidget::headHost()
{
    return parentWidget() ? parentWidget() : this;
}

void ChapterItemWidget::moveEvent(QMoveEvent* event)
{
    // A head parented outside the row does not move along with it.
    QWidget::moveEvent(event);
    place();
}

void ChapterItemWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    place();
}

void ChapterItemWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // isHidden() is true for a row hidden itself, and place() then hides the head too. When only
    // an ancestor is hidden it stays false, and the head disappears with that ancestor.
    place();
}

bool ChapterItemWidget::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // Without this the head would stay behind in the old parent.
    if (event->type() == QEvent::ParentChange)
    {
        place();
    }
    return handled;
}

void ChapterItemWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void ChapterItemWidget::paintEvent(QPaintEvent*)
{
    const QRect area = pathRect();
    QPainter painter(this);
    const double ratio = painter.device()->devicePixelRatioF();
    const ChapterPathPainter painterOfRow = pathPainter();
    // Drawn anew only when the row's width, the fill or the ratio changes;
    // a margin keeps the dots on the line's ends whole.
    const int margin = int(std::ceil(ChapterPathPainter::kDotRadius)) + 1;
    const QSize layerSize =
        (QSizeF(area.size().grownBy(QMargins(margin, margin, margin, margin))) * ratio).toSize();
    // The layer is the line's box grown by the margin on all sides, so it is drawn that much
    // further up and left to keep the dots in place.
    const QPoint at = area.topLeft() - QPoint(margin, margin);
    const double progress = painterOfRow.progress();
    // Exact comparison works because build() sets resting lines to literally 0.0 or 1.0, and a
    // free course reports 0.0.
    if (progress == 0.0 || progress == 1.0)
    {
        // A line at rest looks like every other row's on its side: the rows
        // share it, so a row scrolled into view draws no dots.
        // Kept by the asset image service.
        AssetImageService& service = *appContext().images;
        const QByteArray key = QStringLiteral("chapter-line:%1 %2x%3 %4 %5")
                                   .arg(int(startsLeft()))
                                   .arg(area.width())
                                   .arg(area.height())
                                   .arg(ratio, 0, 'g', 17)
                                   .arg(progress)
                                   .toUtf8();
        std::optional<AssetImageService::Picture> line = service.find(key);
        if (!line)
        {
            QPixmap layer;
            drawDots(layer, painterOfRow, area.size(), layerSize, ratio, margin);
            line = AssetImageService::Picture{{}, layer, {}, {}, 0};
            // A line the service does not take is drawn from m_dotsLayer below instead.
            if (!service.insert(key, *line))
            {
                line.reset();
            }
        }
        if (line)
        {
            m_dotsLayer = QPixmap();
            painter.drawPixmap(at, line->pixmap);
            return;
        }
    }
    // A filling line (or one past the shared budget) is this row's alone.
    if (m_dotsLayer.isNull() || m_dotsLayer.size() != layerSize || m_dotsLayer.devicePixelRatioF() != ratio ||
        m_dotsLayerProgress != progress)
    {
        drawDots(m_dotsLayer, painterOfRow, area.size(), layerSize, ratio, margin);
        m_dotsLayerProgress = progress;
    }
    painter.drawPixmap(at, m_dotsLayer);
}

void ChapterItemWidget::drawDots(QPixmap& layer, const ChapterPathPainter& painterOfRow, QSize area,
                                 QSize layerSize, double ratio, int margin)
{
    // Width alone decides whether the positions still hold: the height is the fixed kPathHeight,
    // and the side follows from the index, which stays the same for the row's life.
    if (m_dotsWidth != area.width())
    {
        m_dotsWidth = area.width();
        m_dots = painterOfRow.dots(area);
    }
    if (layer.isNull() || layer.size() != layerSize)
    {
        layer = QPixmap(layerSize);
    }
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    const int count = int(m_dots.size());
    QPainter painter(&layer);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Dot positions are relative to the line's box; the shift leaves room for dots on its edge,
    // which reach kDotRadius beyond it.
    painter.translate(margin, margin);
    for (int i = 0; i < count; ++i)
    {
        painter.setBrush(painterOfRow.isGold(i, count) ? ChapterPathPainter::kGold
                                                       : ChapterPathPainter::kGrey);
        painter.drawEllipse(m_dots[std::size_t(i)], ChapterPathPainter::kDotRadius,
                            ChapterPathPainter::kDotRadius);
    }
}

void ChapterItemWidget::mousePressEvent(QMouseEvent* event)
{
    // Any other button, or a press at y = 120 or lower down, clears the flag; 119.5 still counts.
    m_down = event->button() == Qt::LeftButton && event->position().y() < kTapHeight;
}

void ChapterItemWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt sends the release to the widget that took the press even when the pointer has left it, so
    // a drag that ends outside the row is dropped here.
    const bool tapped =
        m_down && event->position().y() < kTapHeight && rect().contains(event->position().toPoint());
    // Cleared before the callback, so events handled during it find no press pending.
    m_down = false;
    if (tapped && m_onTap)
    {
        m_onTap(m_index);
    }
}

} // namespace kadenzo
