#pragma once

#include "services/shell/shell_services.h"

#include <QWidget>

namespace kadenzo
{

class ModelRegistry;
class ModelScope;
class Navigator;
class ScreenFactory;
class TabBarWidget;

// The app after the first-run guide: the 375-pixel left pane (its own
// navigator, `leftNavigator`, with the tab shell), a 1-pixel #C9C9C9
// divider and free play taking the rest. It provides ActivityModel to the
// widgets below it only. UI thread.
class MainLayout : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kLeftPaneWidth = 375;

    // `services` go to the tab shell.
    MainLayout(ModelRegistry& models, ScreenFactory& screens, ShellServices services,
               QWidget* parent = nullptr);
    ~MainLayout() override;

    Navigator* leftNavigator() const { return m_leftNavigator; }
    TabBarWidget* tabBar() const { return m_tabBar; }
    ModelScope* scope() const { return m_scope; }

private:
    ModelScope* m_scope;
    TabBarWidget* m_tabBar;
    Navigator* m_leftNavigator;
};

} // namespace kadenzo
