#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

namespace kadenzo
{

// The app's continuous slider over 0..1: a track 8 high and a thumb drawn
// from its image (until the image is there, only the track). It holds no
// value of its own: every move by the user goes to `onChanged`, and the
// owner passes the value back with setValue(). Upright, it runs from the
// bottom (0) to the top (1). UI thread only.
class KadenzoSlider : public QWidget
{
    Q_OBJECT
public:
    explicit KadenzoSlider(QWidget* parent = nullptr);

    void setValue(double value);
    double value() const { return m_value; }
    // The thumb image (device pixel ratio set); a null image draws no thumb.
    void setThumbImage(const QImage& image);
    bool hasThumb() const { return !m_thumb.isNull(); }
    void setUpright(bool upright);
    void setTrackColor(const QColor& color);
    void setOnChanged(std::function<void(double)> onChanged) { m_onChanged = std::move(onChanged); }

    // The value a point of the widget stands for.
    double valueAt(const QPointF& point) const;
    // Where the thumb's centre is drawn for a value.
    QPointF thumbCentre(double value) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    double length() const; // along the track
    double cross() const;  // across it
    double inset() const;  // the track's ends, half a thumb in
    QSizeF thumbSize() const;
    void userMovedTo(const QPointF& point);

    double m_value = 0.0;
    QImage m_thumb;
    bool m_upright = false;
    QColor m_trackColor;
    std::function<void(double)> m_onChanged;
};

} // namespace kadenzo
