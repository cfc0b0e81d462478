#pragma once

#include "models/database/course.h"
#include "services/shell/shell_services.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace kadenzo
{

class BottomNavigationBar;
class ClockTimer;
class DeviceTimer;
class ModelRegistry;
class OnboardingModel;
class ScreenFactory;
class TabBarModel;

// The left pane's content: the selected tab's screen over the bottom bar.
// While it exists it also runs the shell's duties: the 500 ms device timer,
// replaying failed requests when a connection comes, free-play tracking
// across the window's lifecycle, the deep links, the tab-bar tooltips and
// the launch dialogs after its first frame. UI thread.
class TabBarWidget : public QWidget
{
    Q_OBJECT
public:
    // `screens` makes the tabs' screens; `services` reload the account's
    // data, replay the failed requests and open the metal course.
    TabBarWidget(ModelRegistry& models, ScreenFactory& screens, ShellServices services,
                 QWidget* parent = nullptr);
    ~TabBarWidget() override;

    QWidget* currentScreen() const { return m_screen; }
    BottomNavigationBar* bar() const { return m_bar; }
    DeviceTimer* deviceTimer() const { return m_deviceTimer; }

    // Acts on one "kadenzo:" link.
    void handleLink(const QString& link);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void initialise();
    void afterFirstFrame();
    void showSelectedTab();
    void tabTapped(int index);
    void runTooltipStep();
    void openMetalCourse();
    void presentCourse(const Course& course);
    void loadImages();

    ModelRegistry& m_models;
    ScreenFactory& m_screens;
    ShellServices m_services;
    TabBarModel* m_tabBar;
    QPointer<OnboardingModel> m_onboarding;
    QWidget* m_frame;
    QWidget* m_screen = nullptr;
    BottomNavigationBar* m_bar;
    DeviceTimer* m_deviceTimer = nullptr;
    bool m_firstFrameSeen = false;
    bool m_tooltipInProgress = false;
    // The tour's pause before its second page, while it runs.
    std::unique_ptr<ClockTimer> m_tourPause;
};

} // namespace kadenzo
