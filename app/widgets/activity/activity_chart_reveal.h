#pragma once

#include <QObject>
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <memory>

class QPainter;

namespace kadenzo
{

class Clock;
class ClockAnimation;
class ClockTimer;

// The entrance of an activity chart: the bars stay empty until 600 ms after
// the card is made, then grow over 1 s along an elastic-out curve (period
// 0.4, amplitude 1) that overshoots 1 and settles on it. The delayed start
// goes with its owner. Runs on the injected clock. UI thread.
class ActivityChartReveal : public QObject
{
    Q_OBJECT

public:
    ActivityChartReveal(Clock& clock, QObject* parent);
    ~ActivityChartReveal() override;

    // The eased value the painters draw at.
    double progress() const;
    bool isAnimating() const;
    // Grows the bars again from empty, at once (a changed selection).
    void replay();

signals:
    void progressChanged();

private:
    ClockAnimation* m_animation;
    std::unique_ptr<ClockTimer> m_start;
};

// The canvas of an activity chart: paints through `paint` into its width
// less `inset` on each side and `paintHeight` (its own height when 0); the
// canvas may be taller, for the year view's second row of labels. UI thread.
class ActivityChartCanvas : public QWidget
{
public:
    using Paint = std::function<void(QPainter&, const QSizeF&)>;
    ActivityChartCanvas(Paint paint, int inset, QWidget* parent = nullptr, int paintHeight = 0);

    // The size the painter gets.
    QSizeF chartSize() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Paint m_paint;
    int m_inset;
    int m_paintHeight;
};

} // namespace kadenzo
