/*
 * Paints a round help button by hand and reacts to a click on it. The widget is larger than the
 * circle it shows: sizeHint(), buttonRect() and the painting derive from the same constants, and
 * the click test uses buttonRect(), so picture and hit area stay aligned when a constant changes.
 */
#include "screens/onboarding/onboarding_help_button.h"

#include "services/analytics/onboarding_analytics.h"
#include "utils/context/app_context.h"
#include "utils/styles/theme.h"
#include "widgets/dialogs/feedback_helper.h"

#include <QMouseEvent>
#include <QPainter>

namespace kadenzo
{

OnboardingHelpButton::OnboardingHelpButton(ElectronicKitHelpSource source, QWidget* parent)
    : QWidget(parent), m_source(source)
{
    setObjectName(QStringLiteral("OnboardingHelpButton"));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

QString OnboardingHelpButton::sourceName(ElectronicKitHelpSource source)
{
    switch (source)
    {
    case ElectronicKitHelpSource::cable1:
        return QStringLiteral("cable1");
    case ElectronicKitHelpSource::cable2:
        return QStringLiteral("cable2");
    case ElectronicKitHelpSource::cable3:
        return QStringLiteral("cable3");
    case ElectronicKitHelpSource::bluetooth1:
        return QStringLiteral("bluetooth1");
    case ElectronicKitHelpSource::bluetooth2:
        return QStringLiteral("bluetooth2");
    case ElectronicKitHelpSource::connected:
        return QStringLiteral("connected");
    }
    // Reached only by a value outside the enum. Having no default label lets the compiler warn
    // about a case left out.
    return {};
}

QSize OnboardingHelpButton::sizeHint() const
{
    // 42 + 2 * 16 makes a widget of 74 by 74, which the constructor fixes.
    return {kDiameter + 2 * kMargin, kDiameter + 2 * kMargin};
}

QRect OnboardingHelpButton::buttonRect() const
{
    return {kMargin, kMargin, kDiameter, kDiameter};
}

void OnboardingHelpButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 2 wide pen is centred on the ellipse's edge, so pulling the ellipse in by 1 keeps the
    // rim within the 42 across.
    const QRectF outer = QRectF(buttonRect()).adjusted(1, 1, -1, -1);
    // A faint shadow so the white rim reads on white cards too.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 28));
    painter.drawEllipse(outer.translated(0, 1.5));
    painter.setBrush(QColor(0xF5, 0xF5, 0xF5));
    painter.setPen(QPen(Qt::white, 2));
    painter.drawEllipse(outer);
    const QPointF centre = outer.center();
    const QRectF disc(centre - QPointF(kDiscDiameter / 2.0, kDiscDiameter / 2.0),
                      QSizeF(kDiscDiameter, kDiscDiameter));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::darkText);
    painter.drawEllipse(disc);
    QFont font = Theme::font(Theme::TextStyle::bodyMedium, 3);
    // The floor of 8 also covers a font set in points, whose pixelSize() is -1.
    font.setPixelSize(std::max(8, font.pixelSize() - 2));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(disc, Qt::AlignCenter, QStringLiteral("?"));
}

void OnboardingHelpButton::mouseReleaseEvent(QMouseEvent* event)
{
    // The hit area is the square around the circle, so its corners count but the margin of 16 does
    // not.
    if (event->button() != Qt::LeftButton || !buttonRect().contains(event->position().toPoint()))
    {
        return;
    }
    OnboardingAnalytics::onboardingHelpTapped(sourceName(m_source), appContext().analytics());
    FeedbackHelper::openSetupPage();
}

} // namespace kadenzo
