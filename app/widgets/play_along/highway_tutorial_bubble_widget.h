#pragma once

#include "utils/painters/highway_bubble_painter.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

#include <optional>

namespace kadenzo
{

class Clock;
class ClockAnimation;

// The orange speech bubble with its text: the text inset 24 left and right
// and 8 above and below on the bubble's body, the pointer outside the body
// (below it for direction down). Shown, it fades in over 300 ms; hidden, it
// fades out over 300 ms keeping its text. Drawn at `scale` (the widget's
// size follows). UI thread.
class HighwayTutorialBubbleWidget : public QWidget
{
    Q_OBJECT
public:
    struct Content
    {
        QString text;
        QFont font;
        QColor colour = Qt::white;
        // A fixed text width, wrapping; none: as wide as the text needs.
        std::optional<double> width;
    };

    HighwayTutorialBubbleWidget(Clock& clock, Content content, HighwayBubblePainter::Direction direction,
                                bool flipped, double scale = 1.0, QWidget* parent = nullptr);
    ~HighwayTutorialBubbleWidget() override;

    void setContent(Content content);
    void setFlipped(bool flipped);
    // Fades in or out.
    void setShown(bool shown);
    bool shown() const { return m_shown; }
    double opacity() const;
    const Content& content() const { return m_content; }
    bool flipped() const { return m_flipped; }
    // The body's size at scale 1 (the pointer lies 12 beyond it).
    QSizeF bodySize() const;
    double bubbleScale() const { return m_scale; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void relayout();
    QRectF textRect() const;

    Content m_content;
    HighwayBubblePainter::Direction m_direction;
    bool m_flipped;
    double m_scale;
    bool m_shown = false;
    ClockAnimation* m_fade;
};

} // namespace kadenzo
