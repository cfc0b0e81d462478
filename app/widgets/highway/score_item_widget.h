#pragma once

#include "models/enums/play_along/timing_accuracy.h"

#include <QColor>
#include <QWidget>

#include <optional>

namespace kadenzo
{

class Clock;
class ClockAnimation;
class TabularFiguresLabel;

// One item of the live score panel: the name of a judgement (or
// "Consistency" for the item without one) in capitals over its value in
// fixed-width digits. A new value restarts a 300 ms bounce; only the
// item that counts perfect hits moves its number with it (down by up to
// 7.5, up to the top of its area, back to rest 0.64 down). `clock` times
// the bounce (none: the system's). UI thread.
class ScoreItemWidget : public QWidget
{
    Q_OBJECT
public:
    ScoreItemWidget(std::optional<TimingAccuracy> accuracy, const QString& value, QWidget* parent = nullptr,
                    Clock* clock = nullptr);
    ~ScoreItemWidget() override;

    // Restarts the bounce when the text differs from the one shown.
    void setValue(const QString& value);
    const QString& value() const { return m_value; }
    std::optional<TimingAccuracy> accuracy() const { return m_accuracy; }
    // The label as shown ("PERFECT", "CONSISTENCY").
    QString label() const;
    // The value's distance from the top of its area now.
    double valueOffset() const;
    bool isBouncing() const;
    TabularFiguresLabel* valueLabel() const { return m_valueLabel; }

    // White text in the dark appearance, grey in the light one; a change
    // blends over 300 ms unless `animate` is false.
    void setDarkAppearance(bool dark, bool animate = true);
    bool darkAppearance() const { return m_dark; }
    // The colour of the label and value now.
    QColor textColor() const;

    // The perfect count's distance from the top of its area at the
    // bounce's value t (0 to 1).
    static double bounceOffset(double t);

    static constexpr double kLabelHeight = 12.0;
    static constexpr double kLabelHeightJapanese = 16.0;
    static constexpr double kGap = 3.0;
    static constexpr double kValueHeight = 40.0;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    double labelHeight() const;
    void placeValue();
    void showStyle();

    std::optional<TimingAccuracy> m_accuracy;
    QString m_value;
    ClockAnimation* m_bounce;
    ClockAnimation* m_style;
    bool m_dark = false;
    TabularFiguresLabel* m_valueLabel;
};

} // namespace kadenzo
