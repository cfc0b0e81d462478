#pragma once

#include "services/shell/dialog_services.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QVBoxLayout;

namespace kadenzo
{

struct AccountServices;
class CourseModel;
class ModelRegistry;
class TimerSet;
class UserModel;

// The staff's page (staff builds only): the backend environment, the
// perfect-hits switch, the first-run flags, the survey and review prompts
// on demand and the sensors' positioning algorithm. Fixed English texts.
// UI thread.
class DevToolsScreen : public QWidget
{
    Q_OBJECT
public:
    // The sign-up page it opens reaches `account`.
    DevToolsScreen(ModelRegistry& models, DialogServices services, const AccountServices& account,
                   QWidget* parent = nullptr);
    ~DevToolsScreen() override;

    // The first-run flags as shown (absent shows as on).
    bool onboardingShown() const { return m_onboardingShown.value_or(true); }
    bool connectionHelpShown() const { return m_connectionHelpShown.value_or(true); }
    // Chooses an environment as the segmented control does.
    void chooseEnvironment(int index);

    static constexpr int kSignUpDelayMs = 300;

private:
    void readPreferences();
    void rebuild();
    void buildList(QWidget* list, QVBoxLayout* column);
    void switchEnvironment(int index);

    ModelRegistry& m_models;
    DialogServices m_services;
    const AccountServices& m_account;
    std::unique_ptr<TimerSet> m_timers;
    QPointer<UserModel> m_user;
    QPointer<CourseModel> m_courses;
    std::optional<bool> m_onboardingShown;
    std::optional<bool> m_connectionHelpShown;
    QWidget* m_body;
    QWidget* m_list = nullptr;
};

} // namespace kadenzo
