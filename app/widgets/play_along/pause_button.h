#pragma once

#include "models/play_along/session_models.h"

#include <QWidget>

namespace kadenzo
{

class Clock;
class ClockAnimation;

// The session's pause button: its image (94 wide when big, 70 otherwise;
// green in practice, blue elsewhere) in a box whose width follows the
// visible flag over 300 ms, down to 0 when hidden. A press pauses the song
// and goes back to the last bar start; in a tutorial or guided practice it
// first marks the learner's pause (the bottom bar then asks how to go on),
// goes back to the loop's start and clears the run's score. Disabled while
// guided practice celebrates a passed loop or moves to the next. Refreshes
// on changes of the session and its transport. UI thread.
class PauseButton : public QWidget
{
    Q_OBJECT
public:
    PauseButton(const SessionModels& session, bool visible, bool big, QWidget* parent = nullptr,
                Clock* clock = nullptr);
    ~PauseButton() override;

    // Shows or hides the button, its width animating to its new size.
    void setShown(bool visible);
    bool isShown() const { return m_shown; }
    bool isBig() const { return m_big; }
    // The width the box is animating to.
    int targetWidth() const;
    // The image the button shows now.
    QString imagePath() const;
    // What a press does (when enabled).
    void press();

    QSize sizeHint() const override { return {targetWidth(), maximumHeight()}; }

    static constexpr int kBigWidth = 94;
    static constexpr int kWidth = 70;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void refresh();
    void applyWidth();

    SessionModels m_session;
    bool m_shown;
    bool m_big;
    int m_fromWidth;
    ClockAnimation* m_widthAnimation;
};

} // namespace kadenzo
