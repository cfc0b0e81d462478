#pragma once

#include <QPointer>
#include <QWidget>

namespace kadenzo
{

class ModelRegistry;
class Navigator;
class ScreenFactory;
class OnboardingBottomWidget;
class OnboardingSheetWidget;
class StyledLabel;

// Asks a guest who has just finished the tutorial song to create an
// account: a guide sheet with "Save your Progress", the create-account
// button and "Discard Progress" (which closes it). The sign-up runs in a
// panel of its own over the sheet; the panel takes clicks only while it
// shows something. A sign-up that leaves a verified user replaces this
// page by the device connection of the first-run guide. UI thread.
class TutorialCreateAccountScreen : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kPanelWidth = 751;
    static constexpr int kPanelHeight = 678;
    static constexpr double kPanelRadius = 20.0;
    static constexpr int kTextHeight = 376;
    static constexpr int kNarrowTextHeight = 320;
    static constexpr int kNarrowWidth = 375;

    // `screens` makes the account-creation page.
    TutorialCreateAccountScreen(ModelRegistry& models, ScreenFactory& screens, QWidget* parent = nullptr);
    ~TutorialCreateAccountScreen() override;

    // The text block's height in a window `width` wide.
    static int textHeight(int width) { return width <= kNarrowWidth ? kNarrowTextHeight : kTextHeight; }

    bool isPanelActive() const { return m_panelActive; }
    Navigator* panel() const { return m_panel; }
    QWidget* textBlock() const { return m_text; }
    OnboardingBottomWidget* buttons() const { return m_bottom; }
    StyledLabel* titleLabel() const { return m_title; }
    StyledLabel* bodyLabel() const { return m_body; }

    // The primary button's action.
    void signUp();
    // "Discard Progress".
    void discard();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setPanelActive(bool active);
    void panelPopped();
    void signedUpOrCancelled();

    ModelRegistry& m_models;
    ScreenFactory& m_screens;
    bool m_panelActive = false;
    QWidget* m_panelFrame = nullptr;
    Navigator* m_panel = nullptr;
    QWidget* m_text = nullptr;
    StyledLabel* m_title = nullptr;
    StyledLabel* m_body = nullptr;
    OnboardingBottomWidget* m_bottom = nullptr;
    OnboardingSheetWidget* m_sheet = nullptr;
};

} // namespace kadenzo
