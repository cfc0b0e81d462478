#pragma once

#include "screens/onboarding/technique_video_screen.h"

namespace kadenzo
{

class ScreenFactory;

// Not to hit the sticks together: its clip in the header. Continue pushes the controlled-movement step over
// it; back returns to the how-to-play step. UI thread.
class AvoidHittingScreen : public TechniqueVideoScreen
{
    Q_OBJECT
public:
    AvoidHittingScreen(ModelRegistry& models, ScreenFactory& screens, QWidget* parent = nullptr);

protected:
    void proceed() override;
    void back() override;

private:
    ScreenFactory& m_screens;
};

} // namespace kadenzo
