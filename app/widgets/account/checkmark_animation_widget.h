#pragma once

#include <QWidget>

class QVariantAnimation;

namespace kadenzo
{

// The completion pages' check mark: once shown, over one second (ease-out),
// a green ring draws itself clockwise from the top while the check mark in
// it grows from half to full size and fades in. Runs once. UI thread.
class CheckmarkAnimationWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CheckmarkAnimationWidget(QWidget* parent = nullptr);

    // The animation's value, 0 to 1 (tests set it).
    double value() const { return m_value; }
    void setValue(double value);
    // The check mark's size and opacity at the current value.
    QSizeF markSize() const;
    double markOpacity() const { return m_value; }

    QSize sizeHint() const override { return {104, 104}; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QVariantAnimation* m_animation;
    double m_value = 0.0;
    bool m_started = false;
};

} // namespace kadenzo
