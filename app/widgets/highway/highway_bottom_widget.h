#pragma once

#include "widgets/highway/session_models.h"

#include <QWidget>

namespace kadenzo
{

// The bar at the bottom of the left pane with the session's playback
// controls. Until the controls are built it is an empty strip. UI thread.
class HighwayBottomWidget : public QWidget
{
    Q_OBJECT
public:
    explicit HighwayBottomWidget(const SessionModels& session, QWidget* parent = nullptr);
    ~HighwayBottomWidget() override;

private:
    SessionModels m_session;
};

} // namespace kadenzo
