#include "widgets/drum_kit/stick_animation_widget.h"

namespace kadenzo
{

StickAnimationWidget::StickAnimationWidget(ModelRegistry& models, ColoredDrumKitItemType padKind, QWidget* parent)
    : QWidget(parent), m_models(models), m_padKind(padKind)
{
    setObjectName(QStringLiteral("stickAnimationWidget"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

StickAnimationWidget::~StickAnimationWidget() = default;

void StickAnimationWidget::setPadKind(ColoredDrumKitItemType padKind)
{
    if (padKind == m_padKind)
    {
        return;
    }
    m_padKind = padKind;
    update();
}

void StickAnimationWidget::setKitScale(double scale)
{
    m_kitScale = scale;
    update();
}

} // namespace kadenzo
