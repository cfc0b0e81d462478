#pragma once

#include "models/database/chapter.h"
#include "models/database/course.h"
#include "utils/painters/chapter_path_painter.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kadenzo
{

class AnimationController;
class ChapterItemDetailsWidget;
class ChapterSongPreview;
class Clock;
class ClockTimer;
class DrumHeadWidget;
class FrameTicker;
class SongApiService;

// One chapter of a course's path, 234 high: its drum head at the left
// (even rows) or the right (odd rows) with the details card beside it, the
// song-preview button under the head, and the dotted line down to the next
// chapter's head. A passed chapter's line is gold (never in a free course).
// When the course page marks this row (`unlockPathIndex` = its index) the
// line fills over 1 s; the row after the marked one reveals itself (its
// lock fades) over 300 ms, starting 1 s after it first sees the marker. A
// click on the upper 120 pixels calls `onTap` with the index. The drum head
// reaches past the row's top over the row above: it lives in the row's
// parent (the path's column), placed over the row and above every row, and
// follows the row's place and visibility. UI thread.
class ChapterItemWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 234;
    static constexpr int kTapHeight = 120;
    static constexpr int kHeadWidth = 168;
    static constexpr int kHeadHeight = 107;
    static constexpr int kPreviewHeight = 34;
    static constexpr int kPathHeight = 80;
    static constexpr int kPathMs = 1000;
    static constexpr int kRevealDelayMs = 1000;
    static constexpr int kRevealMs = 300;

    struct Row
    {
        Course course;
        std::shared_ptr<Chapter> previous; // null for the first chapter
        std::shared_ptr<Chapter> chapter;
        std::optional<int> unlockPathIndex;
    };

    // `clock` (the system clock when null) times the reveal; `ticker` (the
    // display's frames when null) steps both animations; `songs` fetches
    // the song preview (null: it cannot play).
    ChapterItemWidget(Row row, int index, std::function<void(int)> onTap, QWidget* parent = nullptr,
                      Clock* clock = nullptr, FrameTicker* ticker = nullptr,
                      const SongApiService* songs = nullptr);
    ~ChapterItemWidget() override;

    // A rebuild with the course page's current values; the animations stay.
    void setRow(Row row);

    int index() const { return m_index; }
    bool startsLeft() const { return m_index % 2 == 0; }
    bool isLocked() const;
    // The line's gold share now, and the reveal's progress (none unless
    // this row follows the marked one).
    double pathProgress() const;
    std::optional<double> unlockProgress() const;
    ChapterPathPainter pathPainter() const { return {startsLeft(), pathProgress()}; }
    DrumHeadWidget* drumHead() const;
    ChapterItemDetailsWidget* details() const { return m_details; }
    ChapterSongPreview* preview() const { return m_preview; }
    QRect pathRect() const { return {0, kHeight - kPathHeight, width(), kPathHeight}; }

    QSize sizeHint() const override { return {375, kHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    void build();
    void refreshViews();
    // The reveal's progress into the card and the head.
    void refreshReveal();
    void place();
    // Where the drum head lives: the row's parent, or the row while it has none.
    QWidget* headHost();

    Row m_row;
    int m_index;
    std::function<void(int)> m_onTap;
    Clock* m_clock;
    FrameTicker* m_ticker;
    AnimationController* m_path;
    AnimationController* m_locked;
    std::unique_ptr<ClockTimer> m_revealTimer;
    std::optional<int> m_revealFor; // the marker the reveal was started for
    ChapterItemDetailsWidget* m_details = nullptr;
    QPointer<DrumHeadWidget> m_head; // owned by the row, parented to headHost()
    QWidget* m_previewBox = nullptr;
    ChapterSongPreview* m_preview = nullptr;
    bool m_down = false;
    // The line's dots into `layer` (its pixmap reused at the same size),
    // `margin` logical pixels round the line of size `area`.
    void drawDots(QPixmap& layer, const ChapterPathPainter& painterOfRow, QSize area, QSize layerSize,
                  double ratio, int margin);

    // The dots of the line at the last width.
    int m_dotsWidth = -1;
    std::vector<QPointF> m_dots;
    // The filling line's dots, drawn once per width, progress and pixel
    // ratio (lines at rest are shared by the rows).
    QPixmap m_dotsLayer;
    double m_dotsLayerProgress = -1.0;
};

} // namespace kadenzo
