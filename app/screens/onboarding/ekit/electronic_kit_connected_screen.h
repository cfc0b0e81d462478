#pragma once

#include "models/classes/device_name.h"
#include "screens/onboarding/onboarding_page.h"

#include <QPointer>

#include <optional>

namespace kadenzo
{

class DrumModulePicture;
class ElectronicDrumKitModel;
class OnboardingBottomWidget;
class OnboardingHelpButton;
class ScreenFactory;
class StyledLabel;

// Tells the user that a drum kit is connected, with the drum module it was
// matched to and its picture, and leads on (through the guide, or back to
// the first page) or into the drum module set-up.
//
// The shown match is taken from the kit model when the page starts; while
// it is none, the page adopts the model's match after each rebuild. From
// then on only the set-up page's callback changes it. UI thread.
class ElectronicKitConnectedScreen : public OnboardingPage
{
    Q_OBJECT
public:
    ElectronicKitConnectedScreen(ModelRegistry& models, ScreenFactory& screens, QWidget* parent = nullptr);

    const std::optional<DeviceName>& shownMatch() const { return m_shown; }
    // The name line: the shown match's, else the model's, else "Unknown Drum Module".
    QString kitName() const;

    DrumModulePicture* picture() const { return m_picture; }
    OnboardingBottomWidget* buttons() const { return m_buttons; }
    OnboardingHelpButton* helpButton() const { return m_help; }

    // Opens the drum module set-up, whose callback sets the shown match.
    void startEKitSettingsScreen();

protected:
    void back() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void primaryPressed();
    void goOn();
    bool guideRunning() const;

    QPointer<ElectronicDrumKitModel> m_eKit;
    std::optional<DeviceName> m_shown;
    DrumModulePicture* m_picture = nullptr;
    OnboardingBottomWidget* m_buttons = nullptr;
    OnboardingHelpButton* m_help = nullptr;

private:
    ScreenFactory& m_screens;
};

} // namespace kadenzo
