#include "widgets/highway/congrats_overlay.h"

namespace kadenzo
{

CongratsOverlay::CongratsOverlay(GuidedPracticeModel* guided, PlayAlongModel* playAlong, QWidget* parent)
    : QWidget(parent), m_guided(guided), m_playAlong(playAlong)
{
    setObjectName(QStringLiteral("congratsOverlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

CongratsOverlay::~CongratsOverlay() = default;

} // namespace kadenzo
