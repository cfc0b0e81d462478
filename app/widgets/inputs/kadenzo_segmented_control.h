#pragma once

#include "widgets/inputs/segment_thumb_state.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <vector>

class QVariantAnimation;

namespace kadenzo
{

// One segment: its title and, optionally, a 16 × 16 icon asset.
struct ControlItem
{
    ControlItem(QString title, QString iconAsset = {})
        : title(std::move(title)), iconAsset(std::move(iconAsset))
    {
    }

    QString title;
    QString iconAsset;
};

// The pill-shaped selector of two or more options: a glowing track, a
// glossy thumb on the selected segment and the titles over it. Tapping a
// segment reports it (not the selected one, and none while disabled); the
// thumb can be dragged (also while disabled) and snaps, on release, to the
// segment it lies in and reports it. The screen decides whether a reported
// index becomes the selected one. 40 high, as wide as its place. UI thread.
class KadenzoSegmentedControl : public QWidget
{
    Q_OBJECT
public:
    KadenzoSegmentedControl(std::vector<ControlItem> items, int selectedIndex,
                            std::function<void(int)> onChanged, QWidget* parent = nullptr);

    void setSelectedIndex(int index);
    int selectedIndex() const { return m_selectedIndex; }
    void setSegmentsEnabled(bool enabled);
    bool segmentsEnabled() const { return m_enabled; }
    void setSelectedColor(const QColor& color);
    void setBackgroundColor(const QColor& color);
    void setOnChanged(std::function<void(int)> onChanged);
    const std::vector<ControlItem>& items() const { return m_items; }

    // Segment i's box, and the thumb's box as drawn.
    QRectF segmentRect(int index) const;
    QRectF thumbRect() const;
    double shownLeft() const { return m_shownLeft; }
    const SegmentThumbState& thumb() const { return m_thumb; }
    QVariantAnimation* animation() const { return m_animation; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr int kHeight = 40;
    static constexpr int kAnimationMs = 200;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int segmentAt(double x) const;
    void showThumb();
    void report(int index);
    void paintThumb(QPainter& painter) const;
    void paintLabels(QPainter& painter) const;

    std::vector<ControlItem> m_items;
    int m_selectedIndex;
    bool m_enabled = true;
    QColor m_selectedColor;
    QColor m_backgroundColor;
    std::function<void(int)> m_onChanged;
    SegmentThumbState m_thumb;
    double m_shownLeft = 0;
    bool m_laidOut = false;
    QVariantAnimation* m_animation;
    // The press: where it was, whether it may drag the thumb, and whether it did.
    double m_lastX = 0;
    bool m_pressed = false;
    bool m_mayDrag = false;
    bool m_dragging = false;
};

} // namespace kadenzo
