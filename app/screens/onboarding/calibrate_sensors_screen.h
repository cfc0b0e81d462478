#pragma once

#include "screens/onboarding/technique_video_screen.h"

namespace kadenzo
{

class ScreenFactory;

// The guide's calibration page for first-generation sets and mixed ones:
// the sticks laid in front of the player, buttons up; the text asks for the
// sticks' button when a second-generation sensor is connected (read once,
// when the page is built), else for the foot sensors'. Continue goes to the
// headphones page; "Back to Connect Devices" to the connect page, without a
// report. No back arrow; a back request is refused. UI thread.
class CalibrateSensorsScreen1 : public TechniqueVideoScreen
{
    Q_OBJECT
public:
    CalibrateSensorsScreen1(ModelRegistry& models, ScreenFactory& screens, QWidget* parent = nullptr);

    static constexpr const char* kVideo =
        "asset://assets/images/onboarding/onboarding-calibrate-desktop-1.mp4";

protected:
    void proceed() override;

private:
    ScreenFactory& m_screens;
};

// The guide's calibration page for second-generation sticks. Continue goes
// to the how-to-play page; the back arrow and every back request report
// the back event and show the headphones page in its place: the page is
// never simply popped. UI thread.
class CalibrateSensorsScreen : public TechniqueVideoScreen
{
    Q_OBJECT
public:
    CalibrateSensorsScreen(ModelRegistry& models, ScreenFactory& screens, QWidget* parent = nullptr);

    static constexpr const char* kVideo =
        "asset://assets/images/onboarding/onboarding-calibrate-desktop-2.mp4";

protected:
    void proceed() override;
    void back() override;

private:
    ScreenFactory& m_screens;
};

} // namespace kadenzo
