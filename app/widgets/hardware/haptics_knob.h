#pragma once

#include "models/enums/haptics_type.h"

#include <QPainter>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <optional>

namespace kadenzo
{

class AnimationController;
class StyledLabel;

// What the haptics page shows and plays for each level.
namespace HapticsTypeContent
{
// off, low, medium, high, off, ...
HapticsType next(HapticsType type);
// The short label, upper-cased ("OFF", "LOW", "MED", "HIGH" in English), from
// the root's text table.
QString name(HapticsType type);
// The knob's position: the level's index / 4 of a turn.
double knobPosition(HapticsType type);
// The vibration animation of the level; empty for off.
QString vibrationAsset(HapticsType type);
// A missing level counts as medium.
inline HapticsType orMedium(std::optional<HapticsType> type)
{
    return type.value_or(HapticsType::medium);
}
} // namespace HapticsTypeContent

// The haptics knob on a square canvas of width w (105): corner strokes, a
// white track open at the bottom, 18 ring segments of which those inside
// the level's sector are blue, the raised knob body and the pointer at
// 135° + v × 360° (clockwise from the x axis, y down), v the knob's value
// as a fraction of a turn. Pure.
class HapticsKnobPainter
{
public:
    explicit HapticsKnobPainter(double value) : m_value(value) {}

    void paint(QPainter& painter, QSizeF size) const;

    // The pointer's angle in degrees (0 to 360, clockwise from the x axis).
    static double pointerAngle(double value);
    // The segments at least half inside the level's sector.
    static int litSegments(double value);

    static constexpr int kSide = 105;

private:
    double m_value;
};

// The knob (105 × 105): the painter at the controller's value and, centred
// over it, the level's short label. Repaints on every tick of the
// controller. A press anywhere on it emits `tapped`. UI thread.
class HapticsKnob : public QWidget
{
    Q_OBJECT
public:
    HapticsKnob(HapticsType level, AnimationController* animation, QWidget* parent = nullptr);

    void setLevel(HapticsType level);
    HapticsType level() const { return m_level; }
    QString label() const;
    double value() const;

    QSize sizeHint() const override { return {HapticsKnobPainter::kSide, HapticsKnobPainter::kSide}; }

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    HapticsType m_level;
    QPointer<AnimationController> m_animation;
    StyledLabel* m_label;
};

} // namespace kadenzo
