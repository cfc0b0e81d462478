#pragma once

#include "utils/geometry/step_slider_value.h"

#include <QColor>
#include <QImage>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace kadenzo
{

// The app's slider over 0..1 that snaps to four positions (0, 1/3, 2/3, 1)
// with a row of labels under it, spread from end to end. It keeps the
// user's position across rebuilds by its owner; only a new initial value
// moves it. Until its thumb image is there only the track shows. UI thread
// only.
class KadenzoStepSlider : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSliderHeight = 44;

    KadenzoStepSlider(double initialValue, const QColor& activeColor, const QColor& labelColor,
                      const QStringList& labels, std::function<void(double)> onChanged,
                      QWidget* parent = nullptr);

    // The owner's rebuild: a different initial value resets the position.
    void setInitialValue(double initialValue);
    void setThumbImage(const QImage& image);
    bool hasThumb() const { return !m_thumb.isNull(); }

    double value() const { return m_value.value(); }
    // Where the thumb's centre is drawn for a value.
    QPointF thumbCentre(double value) const;
    double valueAt(double x) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    double inset() const;
    void userMovedTo(double x);

    StepSliderValue m_value;
    QColor m_activeColor;
    QColor m_labelColor;
    QStringList m_labels;
    std::function<void(double)> m_onChanged;
    QImage m_thumb;
};

} // namespace kadenzo
