#pragma once

#include "widgets/highway/session_models.h"

#include <QWidget>

namespace kadenzo
{

// The tutorial's speech bubble over the note highway: it tells the learner
// what to play and points at the lane of the coming note, following the
// session model's bubble state. It covers the highway and lets every click
// through. Until the bubble is built it draws nothing. UI thread.
class HighwayTutorialBubble : public QWidget
{
    Q_OBJECT
public:
    explicit HighwayTutorialBubble(const SessionModels& session, QWidget* parent = nullptr);
    ~HighwayTutorialBubble() override;

    // The widest the bubble may be (the session view's width).
    virtual void setMaximumBubbleWidth(double width);
    double maximumBubbleWidth() const { return m_maximumWidth; }
    const SessionModels& session() const { return m_session; }

private:
    SessionModels m_session;
    double m_maximumWidth = 0.0;
};

} // namespace kadenzo
