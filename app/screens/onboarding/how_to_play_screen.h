#pragma once

#include "screens/onboarding/technique_video_screen.h"

namespace kadenzo
{

class ScreenFactory;

// How to hold and play the sticks: the instruction video streamed from the download location, covering the
// card above the body. Continue goes on to avoiding clashes; back returns to the calibration. UI thread.
class HowToPlayScreen : public TechniqueVideoScreen
{
    Q_OBJECT
public:
    HowToPlayScreen(ModelRegistry& models, ScreenFactory& screens, QWidget* parent = nullptr);

protected:
    void proceed() override;
    void back() override;

private:
    ScreenFactory& m_screens;
};

} // namespace kadenzo
