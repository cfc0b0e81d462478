#pragma once

#include <QWidget>

namespace kadenzo
{

class GuidedPracticeModel;
class PlayAlongModel;

// The guided-practice congratulations over the session's screen after a
// passed loop. It lets every click through. Until it is built it draws
// nothing. UI thread.
class CongratsOverlay : public QWidget
{
    Q_OBJECT
public:
    CongratsOverlay(GuidedPracticeModel* guided, PlayAlongModel* playAlong, QWidget* parent = nullptr);
    ~CongratsOverlay() override;

private:
    GuidedPracticeModel* m_guided;
    PlayAlongModel* m_playAlong;
};

} // namespace kadenzo
