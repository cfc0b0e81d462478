#pragma once

#include <QPointer>
#include <QWidget>

namespace kadenzo
{

class Clock;
class HighwayTutorialBubbleWidget;
class PlayAlongModel;

// The tutorial course's speech bubble over the note highway: it follows
// the session's bubble type, notes and visible flag, names the drums to hit
// next and points at the lane of the highest of them (left-anchored for
// lanes up to 3, right-anchored and flipped above), 24 above the highway's
// bottom at 0.7 scale. Hidden, it fades out keeping its last text and place.
// Covers its parent (the highway view) and lets every click through.
// UI thread.
class HighwayTutorialBubble : public QWidget
{
    Q_OBJECT
public:
    HighwayTutorialBubble(PlayAlongModel& model, Clock& clock, QWidget* parent);
    ~HighwayTutorialBubble() override;

    HighwayTutorialBubbleWidget* bubble() const { return m_bubble; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void place();

    QPointer<PlayAlongModel> m_model;
    HighwayTutorialBubbleWidget* m_bubble;
    bool m_placed = false;
    bool m_flipped = false;
    double m_edge = 0.0;
};

} // namespace kadenzo
