#pragma once

#include "models/database/chapter.h"

#include <QVariantAnimation>
#include <QWidget>

namespace kadenzo
{

// The drum head of a chapter's challenging level, earned in colour or not
// earned in grey. A plain drum head drawn in place until the courses bring
// the one with the chapter's cover art. UI thread.
class ChapterDrumHeadWidget : public QWidget
{
public:
    ChapterDrumHeadWidget(const Chapter& chapter, bool earned, QWidget* parent = nullptr);

    bool isEarned() const { return m_earned; }
    QSize sizeHint() const override { return QSize(104, 104); }

protected:
    void paintEvent(QPaintEvent* event) override;
    // Degrees the head is turned by.
    double m_turn = 0.0;

private:
    Chapter m_chapter;
    bool m_earned;
};

// The earned drum head turning once when it is shown.
class AnimatedChapterDrumHeadWidget : public ChapterDrumHeadWidget
{
public:
    explicit AnimatedChapterDrumHeadWidget(const Chapter& chapter, QWidget* parent = nullptr);

    QVariantAnimation* turn() { return &m_animation; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QVariantAnimation m_animation;
};

} // namespace kadenzo
