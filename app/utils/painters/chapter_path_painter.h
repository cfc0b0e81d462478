#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>

#include <vector>

class QPainter;

namespace kadenzo
{

// The dotted line of the chapter path from one chapter's drum head down to
// the next one's on the other side: down from the head's centre line (84,
// half the 168-wide head), across, and down again. Dots every 7 pixels of
// its length, radius 2, gold up to `progress` (0..1), dark grey after it.
class ChapterPathPainter
{
public:
    static constexpr double kHeadCentre = 84.0;
    static constexpr double kDotSpacing = 7.0;
    static constexpr double kDotRadius = 2.0;
    static inline const QColor kGold{0xC8, 0xA9, 0x00};
    static inline const QColor kGrey{0x46, 0x46, 0x46};

    ChapterPathPainter(bool startsLeft, double progress) : m_startsLeft(startsLeft), m_progress(progress) {}

    bool startsLeft() const { return m_startsLeft; }
    double progress() const { return m_progress; }

    // The line on a canvas of `size`; mirrored when it starts at the right.
    QPainterPath line(const QSizeF& size) const;
    // The dots' centres, in order along the line.
    std::vector<QPointF> dots(const QSizeF& size) const { return dotsAlong(line(size)); }
    // One dot every 7 pixels of `path`'s length (rounded down), the first at its start.
    static std::vector<QPointF> dotsAlong(const QPainterPath& path);
    // Whether dot `i` of `count` is drawn gold.
    bool isGold(int i, int count) const { return count > 0 && double(i) / count < m_progress; }
    void paint(QPainter& painter, const QSizeF& size) const;
    // A painter with another progress needs a repaint.
    bool shouldRepaint(const ChapterPathPainter& previous) const { return previous.m_progress != m_progress; }

private:
    bool m_startsLeft;
    double m_progress;
};

} // namespace kadenzo
