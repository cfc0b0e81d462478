#pragma once

#include "models/database/chapter.h"

#include <QColor>
#include <QPixmap>
#include <QWidget>

#include <optional>

class QScrollArea;

namespace kadenzo
{

class AssetImageView;
class ElidedLabel;
class StyledLabel;

// The card beside a chapter's drum head on the chapter path: song title,
// chapter title (two lines at most) and the chapter's tension rods out of
// eight. A 128-wide blank keeps the drum head's side free; the card's colour
// fades out towards the drum head and shows the lock (#E8E8E8 locked,
// #F8F8F8 open, blended while the unlock animation runs). The content sits
// on the side away from the drum head and scrolls when too tall. UI thread.
class ChapterItemDetailsWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kDrumHeadSpace = 128;
    static constexpr double kRadius = 20.0;
    static constexpr int kRodsTotal = 8;
    static inline const QString kTensionRodAsset = QStringLiteral("assets/images/courses/tension-rod.png");

    ChapterItemDetailsWidget(bool drumHeadOnLeft, const Chapter& chapter, bool isLocked,
                             std::optional<double> unlockProgress, QWidget* parent = nullptr);

    // The card's colour at its full (drum-head-far) end.
    static QColor cardColor(bool isLocked, std::optional<double> unlockProgress);
    // "<earned basic + moderate> / 8".
    static QString rodsText(const Chapter& chapter);

    bool drumHeadOnLeft() const { return m_drumHeadOnLeft; }
    QColor cardColor() const { return cardColor(m_locked, m_unlockProgress); }
    // A step of the unlock animation: the card's colour follows it.
    void setUnlockProgress(std::optional<double> unlockProgress);
    // The card's box (the widget less the drum head's blank).
    QRect cardRect() const;
    ElidedLabel* songTitle() const { return m_songTitle; }
    StyledLabel* chapterTitle() const { return m_title; }
    QWidget* rodsRow() const { return m_rods; }
    QString rodsLabelText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The card of logical `size` in `full` into `layer` (its pixmap reused
    // at the same size).
    void drawCard(QPixmap& layer, QSize size, double ratio, const QColor& full) const;

    bool m_drumHeadOnLeft;
    bool m_locked;
    std::optional<double> m_unlockProgress;
    // An unlocking card, drawn once per size, colour and pixel ratio (cards
    // at rest are shared).
    QPixmap m_card;
    QColor m_cardColor;
    QScrollArea* m_scroll = nullptr;
    ElidedLabel* m_songTitle = nullptr;
    StyledLabel* m_title = nullptr;
    QWidget* m_rods = nullptr;
    StyledLabel* m_rodsLabel = nullptr;
};

} // namespace kadenzo
