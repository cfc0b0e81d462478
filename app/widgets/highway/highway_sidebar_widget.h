#pragma once

#include "models/database/chapter.h"
#include "models/play_along/session_models.h"

#include <QWidget>

namespace kadenzo
{

class KadenzoButton;
class PauseButton;

// The left pane collapsed: a column 375 wide with the button that opens the
// pane again, the cover at 94, and at the bottom the play button while the
// song is paused, else the pause button. No back request leaves it: the
// page keeps Escape to itself. Rebuilt when the session or the transport
// notify. UI thread.
class HighwaySidebarWidget : public QWidget
{
    Q_OBJECT
public:
    HighwaySidebarWidget(const SessionModels& session, const Chapter& chapter, QWidget* parent = nullptr);
    ~HighwaySidebarWidget() override;

    static constexpr int kWidth = 375;

    KadenzoButton* openButton() const { return m_open; }
    QWidget* playButton() const { return m_play; }
    PauseButton* pauseButton() const { return m_pause; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void rebuild();

    SessionModels m_session;
    KadenzoButton* m_open = nullptr;
    QWidget* m_play = nullptr;
    PauseButton* m_pause = nullptr;
};

} // namespace kadenzo
