/*
 * Shows a settings page whose list is replaced as a whole whenever something changes: rebuild()
 * makes a new list and buildList() fills it from the models, the API client and the two stored
 * flags. Model signals, the read of the preferences and the flag switches lead back to rebuild().
 * A chosen environment passes through chooseEnvironment(), which first signs out a verified user,
 * and then switchEnvironment(), which sets the client and starts the wait for the sign-up page.
 * Models, preferences and client may each be null: the rows then show defaults and the writes are
 * skipped.
 */
#include "screens/dev_tools/dev_tools_screen.h"

#include "models/provider/model_registry.h"
#include "models/state/course_model.h"
#include "models/state/user_model.h"
#include "screens/account/account_signed_out_screen.h"
#include "screens/dialogs/review_dialog.h"
#include "screens/dialogs/survey_dialog.h"
#include "services/api/api_client.h"
#include "services/async_helpers.h"
#include "services/clock/clock.h"
#include "services/clock/timer_set.h"
#include "services/kadenzo_interop_sender.h"
#include "services/shell/dialog_services.h"
#include "services/storage/preferences.h"
#include "utils/context/app_context.h"
#include "utils/styles/theme.h"
#include "widgets/account/account_services.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/inputs/kadenzo_segmented_control.h"
#include "widgets/inputs/kadenzo_switch.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/styled_label.h"
#include "widgets/survey/survey_radio_option.h"

#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace kadenzo
{

namespace
{
// readPreferences() and the switches in buildList() share these keys, so a changed flag is found
// again when the page is next opened.
const QString kOnboardingKey = QStringLiteral("tried_onboarding");
const QString kConnectionHelpKey = QStringLiteral("tried_connecting_in_onboarding");

StyledLabel* text(const QString& value, Theme::TextStyle style, QWidget* parent,
                  const QColor& color = Theme::darkText)
{
    auto* label = new StyledLabel(style, parent);
    label->setText(value);
    label->setColor(color);
    return label;
}

// The texts take the spare width and the switch keeps its own. `name` becomes the object name of
// the switch, not of the row.
QWidget* switchRow(const QString& title, const QString& subtitle, bool value,
                   std::function<void(bool)> changed, const QString& name, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 8, 16, 8);
    auto* texts = new QVBoxLayout();
    texts->addWidget(text(title, Theme::TextStyle::titleMedium, row));
    texts->addWidget(text(subtitle, Theme::TextStyle::bodyMedium, row, Theme::text));
    layout->addLayout(texts, 1);
    auto* control = new KadenzoSwitch(value, std::move(changed), QColor(0x2F, 0x84, 0x00), row);
    control->setObjectName(name);
    layout->addWidget(control, 0, Qt::AlignVCenter);
    return row;
}

KadenzoButton* button(const QString& title, std::function<void()> pressed, QWidget* parent)
{
    auto* button = new KadenzoButton(KadenzoButtonStyle::secondary, KadenzoButtonSize::small, title, parent);
    button->setOnPressed(std::move(pressed));
    return button;
}
} // namespace

// Members are set in the order the class declares them, so m_services must stay ahead of m_timers,
// which reads the clock from it after the parameter has been moved from. `models` and `account`
// are kept as references and have to outlive the page.
DevToolsScreen::DevToolsScreen(ModelRegistry& models, DialogServices services, const AccountServices& account,
                               QWidget* parent)
    : QWidget(parent), m_models(models), m_services(std::move(services)), m_account(account),
      m_timers(std::make_unique<TimerSet>(clockOrSystem(m_services.clock)))
{
    setObjectName(QStringLiteral("DevToolsScreen"));
    m_user = models.get<UserModel>();
    m_courses = models.get<CourseModel>();
    m_body = new QWidget();
    auto* bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    PageScaffoldOptions options;
    options.title = QStringLiteral("Dev Tools");
    options.backgroundColor = Theme::pageBackground;
    auto* scaffold = new PageScaffold(m_body, options, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold);
    // The casts give both pointers one type for the list. A model the registry doesn't have is
    // null here and is passed over.
    for (StateModel* model :
         {static_cast<StateModel*>(m_user.data()), static_cast<StateModel*>(m_courses.data())})
    {
        if (model)
        {
            connect(model, &StateModel::changed, this, &DevToolsScreen::rebuild);
        }
    }
    // Shows the page at once. Both flags are still empty, so their switches stand at on until
    // readPreferences() has run.
    rebuild();
    // The flags are read in a task after this one.
    QTimer::singleShot(0, this, &DevToolsScreen::readPreferences);
}

// Defined here because the header only declares TimerSet, and the unique_ptr needs the full type
// to delete it.
DevToolsScreen::~DevToolsScreen() = default;

void DevToolsScreen::readPreferences()
{
    // Without preferences both flags stay empty and go on showing as on.
    if (Preferences* preferences = m_services.preferences)
    {
        m_onboardingShown = preferences->getBool(kOnboardingKey);
        m_connectionHelpShown = preferences->getBool(kConnectionHelpKey);
    }
    rebuild();
}

// The scroll area is made on the first call and kept; only the list inside is replaced.
// QScrollArea::setWidget() deletes the list it held, with every control in it, which is why the
// flag switches and switchEnvironment() put this call off instead of making it from a control's
// own handler.
void DevToolsScreen::rebuild()
{
    auto* scroll = m_body->findChild<QScrollArea*>();
    if (!scroll)
    {
        scroll = new QScrollArea(m_body);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        m_body->layout()->addWidget(scroll);
    }
    auto* list = new QWidget();
    list->setObjectName(QStringLiteral("devToolsList"));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    buildList(list, column);
    column->addStretch(1);
    scroll->setWidget(list);
    m_list = list;
}

// `list` is the parent of the widgets and `column` places them. Values are read once, while the
// list is built, so a later change shows only after another rebuild().
void DevToolsScreen::buildList(QWidget* list, QVBoxLayout* column)
{
    column->addWidget(text(QStringLiteral("Backend Server Environment"), Theme::TextStyle::titleLarge, list));
    column->addWidget(
        text(QStringLiteral("When you change the environment, you will be signed out and asked to "
                            "sign in again. The environment will be reset when you close the app."),
             Theme::TextStyle::bodyMedium, list, Theme::text));
    // The environment's number serves as the segment's index, so the order of the enum and of the
    // two items must agree; switchEnvironment() takes index 1 as staging. Without a client the
    // production value is used.
    auto* environment = new KadenzoSegmentedControl(
        {ControlItem(QStringLiteral("Production")), ControlItem(QStringLiteral("Staging"))},
        int(AccountPages::api(m_account) ? AccountPages::api(m_account)->environment()
                                         : Environment::production),
        [this](int index) { chooseEnvironment(index); }, list);
    environment->setObjectName(QStringLiteral("environmentControl"));
    environment->setSelectedColor(Theme::accentBlue);
    column->addWidget(environment);

    const bool perfect = m_courses && m_courses->showPerfectHits();
    column->addWidget(switchRow(
        QStringLiteral("Show perfect hits"),
        QStringLiteral("Perfect hits are turned ") +
            (perfect ? QStringLiteral("on") : QStringLiteral("off")) +
            QStringLiteral("\nDon't use in Production environment! You will be shown as "
                           "number one in the leaderboard."),
        perfect,
        [courses = m_courses](bool on)
        {
            // The handler holds its own QPointer, which turns null with the model, so a late press
            // does nothing.
            if (courses)
            {
                courses->setShowPerfectHits(on);
            }
        },
        QStringLiteral("perfectHitsSwitch"), list));
    // Makes the handler for one flag switch. `shown` points at a member of this page; the switch
    // is a descendant of the page, so the pointer holds as long as the switch can call it. The
    // member is set even without preferences, so the rebuilt row still shows the choice.
    auto storeFlag = [this](const QString& key, std::optional<bool>* shown)
    {
        return [this, key, shown](bool on)
        {
            if (Preferences* preferences = m_services.preferences)
            {
                preferences->setBool(key, on);
            }
            *shown = on;
            // Waits for the event loop, since rebuild() deletes the very switch whose handler is
            // running. The timer is dropped if the page goes first.
            QTimer::singleShot(0, this, &DevToolsScreen::rebuild);
        };
    };
    column->addWidget(
        switchRow(QStringLiteral("Onboarding shown"),
                  QStringLiteral("Turn onboarding shown off to restart onboarding next time the app "
                                 "starts."),
                  onboardingShown(), storeFlag(kOnboardingKey, &m_onboardingShown),
                  QStringLiteral("onboardingShownSwitch"), list));
    column->addWidget(switchRow(QStringLiteral("Connection help shown"),
                                QStringLiteral("Show connection help when switch is turned off."),
                                connectionHelpShown(), storeFlag(kConnectionHelpKey, &m_connectionHelpShown),
                                QStringLiteral("connectionHelpShownSwitch"), list));

    auto* buttons = new QVBoxLayout();
    buttons->setContentsMargins(8, 8, 8, 8);
    buttons->setSpacing(16);
    buttons->addWidget(button(
        QStringLiteral("Show full survey"),
        [this] { SurveyDialog::show(this, SurveyType::full, m_services); }, list));
    buttons->addWidget(button(
        QStringLiteral("Show brief survey"),
        [this] { SurveyDialog::show(this, SurveyType::brief, m_services); }, list));
    buttons->addWidget(button(
        QStringLiteral("Show experience dialog"), [this] { ReviewDialog::show(this, m_services); }, list));
    column->addLayout(buttons);

    // -1: no algorithm chosen in this run (no row marked).
    const int algorithm = m_user ? m_user->algorithmSystem().value_or(-1) : -1;
    // The number beside each title both marks the row and is what a press sets: with 3 as the
    // current algorithm the second row is marked, and -1 matches neither.
    for (const auto& [title, value] : {std::pair{QStringLiteral("3D Positioning"), 1},
                                       std::pair{QStringLiteral("Angular Positioning"), 3}})
    {
        // `value` is captured with an initialiser because C++17 doesn't let a lambda capture a
        // structured binding by its plain name.
        auto* row = new SurveyRadioOption(
            title, algorithm == value,
            [user = m_user, value = value]
            {
                if (user)
                {
                    // The sender is reached only through the callback given to the model. The
                    // callback captures nothing, so it doesn't depend on this page or its rows
                    // still being there.
                    user->setAlgorithmSystem(value,
                                             [](int chosen)
                                             {
                                                 if (KadenzoInteropSender* sender =
                                                         appContext().sender ? appContext().sender()
                                                                             : nullptr)
                                                 {
                                                     sender->setAlgorithm(chosen);
                                                 }
                                             });
                }
            },
            list);
        row->setObjectName(QStringLiteral("algorithm%1").arg(value));
        column->addWidget(row);
    }
    column->addSpacing(16);
}

// With a verified user the environment changes only once the sign-out has succeeded; otherwise it
// changes at once.
void DevToolsScreen::chooseEnvironment(int index)
{
    const UserModel* user = m_user;
    if (user && user->hasVerifiedUser())
    {
        // Turns null with the page, so an answer that comes after the page has gone touches
        // nothing.
        QPointer<DevToolsScreen> self(this);
        whenFinished(
            this, m_services.logoutUser(),
            [self, index]
            {
                if (self)
                {
                    self->switchEnvironment(index);
                }
            },
            [self](std::exception_ptr)
            {
                // The environment stays as it was.
                if (self)
                {
                    // Makes the control anew from the client's environment, so it marks the one
                    // still in use.
                    self->rebuild();
                }
            });
        return;
    }
    switchEnvironment(index);
}

void DevToolsScreen::switchEnvironment(int index)
{
    // Points both REST clients at the chosen environment's address.
    if (ApiClient* api = AccountPages::api(m_account))
    {
        // Every index other than 1 means production.
        api->setEnvironment(index == 1 ? Environment::staging : Environment::production);
    }
    // Without a sign-out this still runs inside the control's handler, and the control is part of
    // the list to be replaced.
    QTimer::singleShot(0, this, &DevToolsScreen::rebuild);
    // The sign-up page follows unless this page has gone meanwhile.
    m_timers->start(kSignUpDelayMs,
                    [this]
                    {
                        // Also false when a parent is hidden, so a page out of sight after the 300
                        // ms opens nothing.
                        if (isVisible())
                        {
                            PushOptions options;
                            options.showModal = true;
                            KadenzoNavigator::push(this, new SignUpModalScreen(m_account), options);
                        }
                    });
}

} // namespace kadenzo
