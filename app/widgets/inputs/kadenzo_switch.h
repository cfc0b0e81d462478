#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

class QVariantAnimation;

namespace kadenzo
{

// The on/off switch of option cards, drawn here (Qt has none): a pill track
// in `activeColor` with a white thumb when on, grey when off; the thumb
// slides over 200 ms. Pressing it (or Space) reports the new value; the
// screen sets it. UI thread.
class KadenzoSwitch : public QWidget
{
    Q_OBJECT
public:
    KadenzoSwitch(bool value, std::function<void(bool)> onChanged,
                  QColor activeColor = QColor(0x2F, 0x84, 0x00), QWidget* parent = nullptr);

    void setValue(bool value);
    bool value() const { return m_value; }
    void setActiveColor(const QColor& color);
    QColor activeColor() const { return m_activeColor; }
    void setOnChanged(std::function<void(bool)> onChanged);
    // The thumb's travel from off (0) to on (1), as drawn.
    double position() const { return m_position; }
    QVariantAnimation* animation() const { return m_animation; }

    QSize sizeHint() const override { return {52, 32}; }

    static constexpr int kAnimationMs = 200;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void toggle();

    bool m_value;
    std::function<void(bool)> m_onChanged;
    QColor m_activeColor;
    double m_position;
    QVariantAnimation* m_animation;
};

} // namespace kadenzo
