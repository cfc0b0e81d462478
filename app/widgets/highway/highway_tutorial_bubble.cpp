#include "widgets/highway/highway_tutorial_bubble.h"

namespace kadenzo
{

HighwayTutorialBubble::HighwayTutorialBubble(const SessionModels& session, QWidget* parent)
    : QWidget(parent), m_session(session)
{
    setObjectName(QStringLiteral("highwayTutorialBubble"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

HighwayTutorialBubble::~HighwayTutorialBubble() = default;

void HighwayTutorialBubble::setMaximumBubbleWidth(double width)
{
    m_maximumWidth = width;
}

} // namespace kadenzo
