#include "widgets/highway/highway_bottom_widget.h"

namespace kadenzo
{

HighwayBottomWidget::HighwayBottomWidget(const SessionModels& session, QWidget* parent)
    : QWidget(parent), m_session(session)
{
    setObjectName(QStringLiteral("highwayBottomWidget"));
}

HighwayBottomWidget::~HighwayBottomWidget() = default;

} // namespace kadenzo
