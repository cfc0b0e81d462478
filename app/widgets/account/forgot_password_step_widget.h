#pragma once

#include "models/enums/forgot_password_step.h"

#include <QWidget>

class QVariantAnimation;

namespace kadenzo
{

// The password reset's step indicator: three hollow dots joined by a line,
// a filled dot that slides in 300 ms to the current step (its left edge at
// 0, half the width less 20 and the width less 40 of the area inside the
// 16-pixel margins), and the current step's name under it, left, centred or
// right. UI thread.
class ForgotPasswordStepWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMargin = 16;
    static constexpr int kDot = 8;
    static constexpr int kDotTop = 16;
    static constexpr int kLabelGap = 2;

    explicit ForgotPasswordStepWidget(ForgotPasswordStep step = ForgotPasswordStep::enterEmail,
                                      QWidget* parent = nullptr);

    void setStep(ForgotPasswordStep step);
    ForgotPasswordStep step() const { return m_step; }
    // The step's name as shown ("2. Reset password").
    QString label() const;
    Qt::Alignment labelAlignment() const;
    // The filled dot's left edge, from the left margin, as now drawn.
    double dotLeft() const;
    // The resting left edge of the filled dot for `step` at the current width.
    double dotLeftFor(ForgotPasswordStep step) const;
    bool isMoving() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {120, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double stride() const;

    ForgotPasswordStep m_step;
    // The filled dot's place in steps (0 to 2), animated between them.
    double m_position;
    QVariantAnimation* m_animation;
};

} // namespace kadenzo
