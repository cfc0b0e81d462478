#pragma once

#include "widgets/highway/session_models.h"

#include <QWidget>

namespace kadenzo
{

// The session's pause button: a round button of `size` (94 in the collapsed
// pane) that pauses the running song or count-in through the transport's
// play/pause action. UI thread.
class PauseButton : public QWidget
{
    Q_OBJECT
public:
    PauseButton(const SessionModels& session, int size, QWidget* parent = nullptr);
    ~PauseButton() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    SessionModels m_session;
};

} // namespace kadenzo
