#pragma once

#include "models/database/chapter.h"

#include <QString>
#include <QWidget>

#include <memory>

namespace kadenzo
{

class Clock;
class ClockTimer;
class CoverArtImage;
class FrameTicker;

// A chapter's cover tile, the reward of its challenging level: 100 × 100
// with corners of radius 10, the chapter's album art when earned, else a
// grey face with a music note. UI thread.
class ChapterDrumHeadWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSize = 100;
    static constexpr double kRadius = 10.0;
    static const QString kMusicNote;
    static constexpr double kMusicNoteScale = 1.4;

    ChapterDrumHeadWidget(const QString& coverArt, bool earned, QWidget* parent = nullptr);
    // The chapter's album art under the environment in force.
    ChapterDrumHeadWidget(const Chapter& chapter, bool earned, QWidget* parent = nullptr);
    ~ChapterDrumHeadWidget() override;

    bool isEarned() const { return m_earned; }
    QString coverArt() const;
    // What loads the album art (its own drawing is this tile's).
    CoverArtImage* art() const { return m_art; }
    QSize sizeHint() const override { return QSize(kSize, kSize); }

protected:
    void paintEvent(QPaintEvent* event) override;
    // Draws the earned face (the album art) or the grey one into the tile's box.
    void paintFace(QPainter& painter, bool earned) const;

private:
    bool m_earned;
    CoverArtImage* m_art;
};

// The cover tile turning once to show a newly earned face: when earned, it
// starts 300 ms after it is first shown and turns about its vertical axis in
// 500 ms, in perspective, about its left edge; the first half of the turn
// shows the other face. Not earned, it stands still. The widget keeps room
// for the turning tile (it swings a tile's width past its left edge and
// grows towards the viewer), with the tile's box at tileRect(). UI thread.
class AnimatedChapterDrumHeadWidget : public ChapterDrumHeadWidget
{
    Q_OBJECT
public:
    static constexpr int kStartDelayMs = 300;
    static constexpr int kTurnMs = 500;

    // `clock` (the system clock when null) times the start; `ticker` (the
    // display's frames when null, else the caller's, outliving the tile)
    // steps the turn.
    AnimatedChapterDrumHeadWidget(const QString& coverArt, bool earned, QWidget* parent = nullptr,
                                  Clock* clock = nullptr, FrameTicker* ticker = nullptr);
    // An earned chapter's tile.
    explicit AnimatedChapterDrumHeadWidget(const Chapter& chapter, QWidget* parent = nullptr);
    ~AnimatedChapterDrumHeadWidget() override;

    // The room beside and below the tile's box.
    static constexpr int kRoomX = kSize;
    static constexpr int kRoomBelow = kSize / 4;
    static QRect tileRect() { return QRect(kRoomX, 0, kSize, kSize); }
    QSize sizeHint() const override { return QSize(kSize + 2 * kRoomX, kSize + kRoomBelow); }

    // How far the turn has got, 0 to 1.
    double turn() const { return m_value; }
    bool isTurning() const;
    // Whether the face now shown is the earned one: the other face for the
    // first half of the turn, so an earned tile shows its art from half-way
    // on. A tile not earned never turns and stays grey (the other face of
    // a still tile would be a reward not earned).
    bool showsEarnedFace() const { return isEarned() && m_value >= 0.5; }
    // The tile's drawing for a turn value (the perspective turn about the left edge).
    static QTransform turnTransform(double value);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void step();

    Clock* m_clock;
    std::unique_ptr<FrameTicker> m_ownTicker;
    FrameTicker* m_ticker;
    std::unique_ptr<ClockTimer> m_start;
    bool m_shown = false;
    double m_startMs = 0.0;
    double m_value = 0.0;
};

} // namespace kadenzo
