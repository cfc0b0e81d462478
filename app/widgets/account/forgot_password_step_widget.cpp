/*
 * Turns the current step into a position counted in steps and paints the filled dot at that
 * position times stride(). setStep() switches the step at once, so the label and its alignment
 * change immediately, while the position slides after it through the animation. Pixel places are
 * worked out from the current width at each paint, so a resize needs no extra handling.
 */
#include "widgets/account/forgot_password_step_widget.h"

#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"

#include <QEasingCurve>
#include <QFontMetrics>
#include <QPainter>
#include <QVariantAnimation>

namespace kadenzo
{

namespace
{
const QColor kFilled = Theme::darkText;
const QColor kLine = Theme::darkText;
const QColor kRing{0xAC, 0xAC, 0xAC};
} // namespace

ForgotPasswordStepWidget::ForgotPasswordStepWidget(ForgotPasswordStep step, QWidget* parent)
    : QWidget(parent), m_step(step), m_position(double(int(step))), m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("ForgotPasswordStepWidget"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_animation->setDuration(300);
    m_animation->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value)
            {
                m_position = value.toDouble();
                update();
            });
}

void ForgotPasswordStepWidget::setStep(ForgotPasswordStep step)
{
    if (step == m_step)
    {
        return;
    }
    m_step = step;
    // Restarts from the dot's present place, not from the old step's, so a change made in
    // mid-slide goes on without a jump.
    m_animation->stop();
    m_animation->setStartValue(m_position);
    m_animation->setEndValue(double(int(step)));
    m_animation->start();
    update();
}

QString ForgotPasswordStepWidget::label() const
{
    const AppLocalizations& texts = AppLocalization::instance();
    switch (m_step)
    {
    case ForgotPasswordStep::enterEmail:
        return QStringLiteral("1. ") + texts.enterEmailTitle();
    case ForgotPasswordStep::resetPassword:
        return QStringLiteral("2. ") + texts.resetPasswordTitle();
    case ForgotPasswordStep::verifyEmail:
        return QStringLiteral("3. ") + texts.verifyEmailTitle();
    }
    return {};
}

Qt::Alignment ForgotPasswordStepWidget::labelAlignment() const
{
    switch (m_step)
    {
    case ForgotPasswordStep::enterEmail:
        return Qt::AlignLeft;
    case ForgotPasswordStep::resetPassword:
        return Qt::AlignHCenter;
    case ForgotPasswordStep::verifyEmail:
        return Qt::AlignRight;
    }
    return Qt::AlignLeft;
}

double ForgotPasswordStepWidget::stride() const
{
    const double available = width() - 2 * kMargin;
    // The distance between two stops. At a width of 320 the inner area is 288 and the stride 124,
    // so the stops lie at 0, 124 and 248.
    return available / 2.0 - 20.0;
}

double ForgotPasswordStepWidget::dotLeft() const
{
    return m_position * stride();
}

double ForgotPasswordStepWidget::dotLeftFor(ForgotPasswordStep step) const
{
    return int(step) * stride();
}

bool ForgotPasswordStepWidget::isMoving() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

QSize ForgotPasswordStepWidget::sizeHint() const
{
    const QFontMetrics metrics(Theme::font(Theme::TextStyle::bodySmall));
    return {320, kDotTop + kDot + kLabelGap + metrics.height()};
}

void ForgotPasswordStepWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(kMargin, 0);
    const double centreY = kDotTop + kDot / 2.0;
    const double step = stride();

    // The line joining the three stops, under them.
    painter.setPen(QPen(kLine, 1.0));
    // Runs from the first dot's right edge to the last one's left edge, 8 to 248 at a width of
    // 320. The middle dot is drawn later and its white fill covers the line.
    painter.drawLine(QPointF(kDot, centreY), QPointF(2 * step, centreY));
    for (int i = 0; i < 3; ++i)
    {
        // The half-pixel inset keeps the one-pixel outline within the 8-pixel dot: its centre runs
        // from 0.5 to 7.5, its ink from 0 to 8.
        const QRectF dot(i * step + 0.5, kDotTop + 0.5, kDot - 1.0, kDot - 1.0);
        painter.setPen(QPen(kRing, 1.0));
        painter.setBrush(Qt::white);
        painter.drawEllipse(dot);
    }
    // Without a pen the filled dot covers exactly the 8 pixels of the ring it rests on.
    painter.setPen(Qt::NoPen);
    painter.setBrush(kFilled);
    painter.drawEllipse(QRectF(dotLeft(), kDotTop, kDot, kDot));

    painter.setFont(Theme::font(Theme::TextStyle::bodySmall));
    painter.setPen(Theme::text);
    const QRectF text(0, kDotTop + kDot + kLabelGap, width() - 2 * kMargin,
                      height() - (kDotTop + kDot + kLabelGap));
    painter.drawText(text, int(labelAlignment() | Qt::AlignTop), label());
}

} // namespace kadenzo
