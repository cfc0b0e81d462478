#pragma once

#include "models/play_along/session_models.h"

#include <QPointer>
#include <QWidget>

namespace kadenzo
{

class Clock;
class HighwayTutorialBubbleWidget;
class PlayAlongModel;

// The tutorial's speech bubble over the note highway: it follows the
// session's bubble type, notes and visible flag, names the drums to hit
// next and points at the lane of the highest of them (left-anchored for
// lanes up to 3, right-anchored and flipped above), 24 above the highway's
// bottom at 0.7 scale. Hidden, it fades out keeping its last text and
// place. It covers the highway (its parent) and lets every click through.
// `clock` times the fades (none: the system's). UI thread.
class HighwayTutorialBubble : public QWidget
{
    Q_OBJECT
public:
    explicit HighwayTutorialBubble(const SessionModels& session, QWidget* parent = nullptr,
                                   Clock* clock = nullptr);
    ~HighwayTutorialBubble() override;

    // The widest the bubble may be (the session view's width); the
    // highway's own width until set.
    virtual void setMaximumBubbleWidth(double width);
    double maximumBubbleWidth() const { return m_maximumWidth; }
    const SessionModels& session() const { return m_session; }
    HighwayTutorialBubbleWidget* bubble() const { return m_bubble; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void place();

    SessionModels m_session;
    QPointer<PlayAlongModel> m_model;
    double m_maximumWidth = 0.0;
    HighwayTutorialBubbleWidget* m_bubble;
    bool m_placed = false;
    bool m_flipped = false;
    double m_edge = 0.0;
};

} // namespace kadenzo
