/*
 * Builds the settings list and runs the actions that belong to the page itself: signing out,
 * switching the profile between public and private, and replaying the guide. rebuild() empties the
 * column and fills it again from a copy of the stored user, at construction, when the user model
 * changes and on a language change, so lasting state belongs in the models or the page's fields
 * and not in a row. A privacy flip writes the stored user first and notifies, then sendPrivacy()
 * keeps one request in flight and settles the outcome through m_confirmedPrivate and
 * m_desiredPrivate. Sign-out is guarded by m_signingOut, which is switched together with the veil.
 */
#include "screens/account_settings/settings_screen.h"

#include "models/provider/model_registry.h"
#include "models/state/appearance_model.h"
#include "models/state/audio_model.h"
#include "models/state/drum_kit_model.h"
#include "models/state/follow_model.h"
#include "models/state/language_model.h"
#include "models/state/onboarding_model.h"
#include "models/state/sensors_model.h"
#include "models/state/user_model.h"
#include "models/state/volume_model.h"
#include "screens/account/languages_screen.h"
#include "screens/account_settings/change_email_screen.h"
#include "screens/account_settings/change_password_screen.h"
#include "screens/account_settings/delete_account_screen.h"
#include "screens/account_settings/profile_list_screen.h"
#include "screens/account_settings/settings_call_to_action_widget.h"
#include "screens/courses/cache_screen.h"
#include "screens/onboarding/onboarding_screen.h"
#include "screens/settings/appearance_screen.h"
#include "screens/settings/audio_settings_screen.h"
#include "screens/settings/volume_settings_screen.h"
#include "services/analytics/account_analytics.h"
#include "services/api/user_api_service.h"
#include "services/async_helpers.h"
#include "services/startup/package_info.h"
#include "services/storage/preferences.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "utils/text/localization_utils.h"
#include "widgets/account/account_services.h"
#include "widgets/dialogs/feedback_helper.h"
#include "widgets/dialogs/policy_url_launcher.h"
#include "widgets/dialogs/user_action_dialog.h"
#include "widgets/feedback/kadenzo_progress_indicator.h"
#include "widgets/feedback/kadenzo_toast.h"
#include "widgets/inputs/kadenzo_switch.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/page/elided_label.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/settings_button.h"
#include "widgets/page/styled_label.h"
#include "widgets/page/transparent_scroll_area.h"

#include <QEvent>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
Q_LOGGING_CATEGORY(lcSettings, "kadenzo.settings")

const QString kTutorialFromMore = QStringLiteral("TutorialFromMore");
const QString kInfoLocation = QStringLiteral("PolicyLocation.info");

// Covers the page while it signs out and takes every click.
class SettingsVeil : public QWidget
{
public:
    explicit SettingsVeil(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("settingsVeil"));
        // A QWidget subclass does not paint a style sheet background by itself; without this
        // attribute the veil would be invisible apart from its indicator. The id selector below
        // keeps the half-opaque black (128 of 255) off the child indicator.
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(QStringLiteral("#settingsVeil { background: rgba(0, 0, 0, 128); }"));
        auto* layout = new QVBoxLayout(this);
        auto* indicator = new KadenzoProgressIndicator(40);
        indicator->setDark(true);
        layout->addWidget(indicator, 0, Qt::AlignCenter);
    }

protected:
    // QWidget ignores mouse events by default, which passes them on to the parent. Accepting them
    // here ends their journey at the veil.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
    void wheelEvent(QWheelEvent* event) override { event->accept(); }
};

// Only a stored 1 means private. A missing value counts as 0, so a user without the field is shown
// as public.
bool isPrivate(const User& user)
{
    return user.hasPrivateProfile.value_or(0) == 1;
}

PushOptions modal()
{
    PushOptions options;
    options.showModal = true;
    return options;
}
// Fills in what the rows have in common. Callers that need a subtitle, a trailing widget or a link
// icon set it on the result before handing it to addRow().
SettingsButtonOptions rowOptions(const QString& title, SettingsButtonType type, std::function<void()> action)
{
    SettingsButtonOptions options;
    options.title = title;
    options.type = type;
    options.onPressed = std::move(action);
    return options;
}

} // namespace

// The registry, the screen factory and the account services are kept as references and must
// outlive the page. The user model may be missing: the list is then built as for a guest and does
// not follow any changes.
SettingsScreen::SettingsScreen(ModelRegistry& models, ScreenFactory& screens, SettingsServices services,
                               const AccountServices& account, QWidget* parent)
    : QWidget(parent), m_models(models), m_screens(screens), m_services(std::move(services)),
      m_account(account), m_user(models.get<UserModel>()), m_list(new QWidget()),
      m_column(new QVBoxLayout(m_list)), m_veil(new SettingsVeil(this))
{
    setObjectName(QStringLiteral("SettingsScreen"));
    m_column->setContentsMargins(16, 0, 16, 0);
    m_column->setSpacing(0);
    QScrollArea* scroll = transparentScrollArea(m_list);
    scroll->setObjectName(QStringLiteral("settingsScroll"));
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    PageScaffoldOptions options;
    options.title = AppLocalization::instance().settingsTitle();
    options.leftStyle = TopBarStyle::close;
    m_scaffold = new PageScaffold(scroll, options);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);

    // The veil is no part of the layout and was created before the scaffold, so it lies beneath it
    // until setSigningOut() raises it.
    m_veil->hide();
    if (m_user)
    {
        connect(m_user, &StateModel::changed, this, &SettingsScreen::rebuild);
    }
    // The signal only reports later changes, so the first list has to be built here.
    rebuild();
}

SettingsScreen::~SettingsScreen() = default;

// Walks the layout itself, so the result is in display order. Section headings, the guest's card
// and the spacing items fail the cast and are skipped.
QList<SettingsButton*> SettingsScreen::rows() const
{
    QList<SettingsButton*> rows;
    for (int i = 0; i < m_column->count(); ++i)
    {
        if (auto* row = qobject_cast<SettingsButton*>(m_column->itemAt(i)->widget()))
        {
            rows.append(row);
        }
    }
    return rows;
}

// Compares with the title as it was localized when the row was built, so the text to look for
// changes with the language. The first match wins.
SettingsButton* SettingsScreen::row(const QString& title) const
{
    for (SettingsButton* candidate : rows())
    {
        if (candidate->options().title == title)
        {
            return candidate;
        }
    }
    return nullptr;
}

void SettingsScreen::open(QWidget* page, bool modalPage)
{
    KadenzoNavigator::push(this, page, modalPage ? modal() : PushOptions());
}

// Order matters here: the old items go first, then the switch pointer is cleared, then the
// sections are added from top to bottom, since each helper appends to the end of the column.
void SettingsScreen::rebuild()
{
    // The old rows may be inside their own click.
    while (QLayoutItem* item = m_column->takeAt(0))
    {
        if (QWidget* widget = item->widget())
        {
            // Deletion waits for the event loop, so the old widget is hidden now to keep it from
            // showing among the new rows.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt() hands over the layout item, and deleting it does not delete the widget it
        // refers to.
        delete item;
    }
    // The switch was inside one of the rows just discarded. It stays null unless addPrivacyRows()
    // makes a new one, so users of the pointer must check it.
    m_publicSwitch = nullptr;

    // This is a copy, so all sections of one build see the same user even if the model changes
    // later.
    const std::optional<User> user = m_user ? m_user->user() : std::nullopt;
    const bool verified = user && user->verified.value_or(0) == 1;
    const bool staff = user && user->email && user->email->endsWith(UserModel::staffEmailSuffix());
    // The row needs both a stored email with the staff suffix and a build that supplies the page.
    // Verification is not part of the test, which is why it is passed on separately.
    const bool devTools = staff && bool(m_services.createDevToolsScreen);

    if (!verified)
    {
        m_column->addWidget(new SettingsCallToActionWidget(m_account));
    }
    addGeneralRows(verified, devTools);
    if (verified)
    {
        addAccountRows(*user);
    }
    addPrivacyRows(user, verified);
    addSupportRows();
    m_column->addSpacing(16);
    // The stretch takes up spare height, so a short list stays at the top instead of spreading its
    // rows apart.
    m_column->addStretch();
}

// The column belongs to m_list, so adding the row makes it a child of that widget. The object name
// is independent of the language, unlike the title.
SettingsButton* SettingsScreen::addRow(SettingsButtonOptions options, const QString& name)
{
    auto* row = new SettingsButton(std::move(options));
    row->setObjectName(name);
    m_column->addWidget(row);
    return row;
}

void SettingsScreen::addSection(const QString& title)
{
    m_column->addWidget(new SettingsSectionWidget(title));
}

// The row type states the place in the section: one top, one bottom, center in between. Rows look
// up their models when pressed, not when built, and do nothing if a model they need is missing.
void SettingsScreen::addGeneralRows(bool verified, bool devTools)
{
    const AppLocalizations& texts = AppLocalization::instance();
    addSection(texts.generalSettingsTitle());
    if (devTools)
    {
        addRow(rowOptions(QStringLiteral("Dev Tools"), SettingsButtonType::top,
                          [this, verified]
                          {
                              // The factory may return null, in which case nothing opens. The page
                              // is modal for a user who is not verified; the captured flag is
                              // renewed with each rebuild.
                              if (QWidget* page = m_services.createDevToolsScreen(m_models))
                              {
                                  open(page, !verified);
                              }
                          }),
               QStringLiteral("devToolsRow"));
    }
    // With the developer row present that row is the top one, so this one moves to center.
    addRow(rowOptions(texts.tutorialMode(), devTools ? SettingsButtonType::center : SettingsButtonType::top,
                      [this] { tutorialButtonPressed(); }),
           QStringLiteral("tutorialRow"));
    addRow(rowOptions(texts.appearanceTitle(), SettingsButtonType::center,
                      [this]
                      {
                          if (auto* appearance = m_models.get<AppearanceModel>())
                          {
                              open(new AppearanceScreen(*appearance));
                          }
                      }),
           QStringLiteral("appearanceRow"));
    addRow(rowOptions(texts.volumeSettingsTitle(), SettingsButtonType::center,
                      [this]
                      {
                          if (auto* volume = m_models.get<VolumeModel>())
                          {
                              open(new VolumeSettingsScreen(*volume));
                          }
                      }),
           QStringLiteral("volumeRow"));
    addRow(rowOptions(texts.audioSettingsTitle(), SettingsButtonType::center,
                      [this]
                      {
                          auto* audio = m_models.get<AudioModel>();
                          auto* volume = m_models.get<VolumeModel>();
                          auto* sensors = m_models.get<SensorsModel>();
                          if (audio && volume && sensors)
                          {
                              open(new AudioSettingsScreen(*audio, *volume, *sensors));
                          }
                      }),
           QStringLiteral("audioRow"));
    addRow(rowOptions(texts.languagesTitle(), SettingsButtonType::center,
                      [this]
                      {
                          if (auto* language = m_models.get<LanguageModel>())
                          {
                              open(new LanguagesScreen(*language, m_account));
                          }
                      }),
           QStringLiteral("languagesRow"));
    // Without package information a default PackageInfo stands in, so the row is still there and
    // still opens the cache page.
    const PackageInfo package = m_services.package ? *m_services.package : PackageInfo{};
    SettingsButtonOptions version =
        rowOptions(texts.versionTitle() + QLatin1Char(' ') + package.version, SettingsButtonType::bottom,
                   [this] { open(new CacheScreen(m_models)); });
    version.subtitle = QLatin1Char('(') + package.buildNumber + QLatin1Char(')');
    addRow(std::move(version), QStringLiteral("versionRow"));
}

// Called by rebuild() for a verified user only. The email shown is the one stored at build time; a
// change of it appears through the next rebuild.
void SettingsScreen::addAccountRows(const User& user)
{
    const AppLocalizations& texts = AppLocalization::instance();
    addSection(texts.accountSettingsTitle());
    auto* email = new ElidedLabel(Theme::TextStyle::bodyLarge);
    email->setObjectName(QStringLiteral("emailTrailing"));
    email->setText(user.email.value_or(QString()));
    email->setColor(Theme::text);
    email->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SettingsButtonOptions emailRow =
        rowOptions(texts.emailLabel(), SettingsButtonType::top,
                   [this]
                   {
                       AccountAnalytics::changeEmailTapped(appContext().analytics());
                       open(new ChangeEmailScreen(m_models, m_account));
                   });
    emailRow.trailing = email;
    addRow(std::move(emailRow), QStringLiteral("emailRow"));

    auto* dots = new StyledLabel(Theme::TextStyle::bodyLarge);
    // A fixed text of seven dots, unrelated to the length of the real password.
    dots->setText(QStringLiteral("● ● ● ● ● ● ●"));
    dots->setColor(Theme::text);
    dots->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SettingsButtonOptions passwordRow =
        rowOptions(texts.passwordLabel(), SettingsButtonType::center,
                   [this]
                   {
                       AccountAnalytics::changePasswordTapped(appContext().analytics());
                       open(new ChangePasswordScreen(m_models, m_account));
                   });
    passwordRow.trailing = dots;
    addRow(std::move(passwordRow), QStringLiteral("passwordRow"));
    addRow(rowOptions(texts.deleteAccountTitle(), SettingsButtonType::center,
                      [this]
                      {
                          AccountAnalytics::deleteAccountTapped(appContext().analytics());
                          open(new DeleteAccountScreen(m_models, m_account));
                      }),
           QStringLiteral("deleteAccountRow"));
    addRow(rowOptions(texts.logOutButton(), SettingsButtonType::bottom, [this] { logOut(); }),
           QStringLiteral("logOutRow"));
}

// `verified` must imply that `user` holds a value, because the verified branch dereferences it
// unchecked; rebuild() derives the flag that way.
void SettingsScreen::addPrivacyRows(const std::optional<User>& user, bool verified)
{
    const AppLocalizations& texts = AppLocalization::instance();
    addSection(texts.privacySettingsTitle());
    if (verified)
    {
        // The switch shows "public", the inverse of the stored private flag. Its callback ignores
        // the new position: changePrivateAccount() decides from the stored user, so the switch and
        // its row can share it.
        m_publicSwitch = new KadenzoSwitch(
            !isPrivate(*user), [this](bool) { changePrivateAccount(); }, Theme::accentBlue);
        m_publicSwitch->setObjectName(QStringLiteral("publicAccountSwitch"));
        SettingsButtonOptions publicRow = rowOptions(texts.publicAccountButton(), SettingsButtonType::top,
                                                     [this] { changePrivateAccount(); });
        publicRow.trailing = m_publicSwitch;
        publicRow.showsDisclosure = false;
        addRow(std::move(publicRow), QStringLiteral("publicAccountRow"));
        const std::pair<QString, ProfileListType> lists[] = {
            {texts.followRequestsSentTitle(), ProfileListType::sentFollowRequests},
            {texts.mutedProfilesTitle(), ProfileListType::mutedUsers},
            {texts.blockedProfilesTitle(), ProfileListType::blockedUsers},
        };
        for (const auto& [title, type] : lists)
        {
            addRow(rowOptions(title, SettingsButtonType::center,
                              [this, type = type]
                              { open(new ProfileListScreen(m_models, m_screens, type)); }),
                   QStringLiteral("profileListRow%1").arg(int(type)));
        }
    }
    SettingsButtonOptions privacy = rowOptions(
        texts.privacyPolicyTitle(), verified ? SettingsButtonType::center : SettingsButtonType::top,
        [] { PolicyUrlLauncher::openPrivacyPolicy(kInfoLocation); });
    privacy.showsLinkIcon = true;
    addRow(std::move(privacy), QStringLiteral("privacyPolicyRow"));
    SettingsButtonOptions terms = rowOptions(texts.termsOfUseTitle(), SettingsButtonType::bottom,
                                             [] { PolicyUrlLauncher::openTermsOfUse(kInfoLocation); });
    terms.showsLinkIcon = true;
    addRow(std::move(terms), QStringLiteral("termsOfUseRow"));
}

void SettingsScreen::addSupportRows()
{
    const AppLocalizations& texts = AppLocalization::instance();
    addSection(texts.infoSupportSettings());
    SettingsButtonOptions setup =
        rowOptions(texts.setupHelpTitle(), SettingsButtonType::top, [] { FeedbackHelper::openSetupPage(); });
    setup.showsLinkIcon = true;
    addRow(std::move(setup), QStringLiteral("setupHelpRow"));
    SettingsButtonOptions faq = rowOptions(
        texts.faqPageTitle(), SettingsButtonType::center,
        []
        {
            // Takes the part before the underscore, so "de_DE" gives "de"; a name without one is
            // used whole. It is read on each click and thus follows the current locale.
            const QString language = appContext().locale().name().section(QLatin1Char('_'), 0, 0);
            FeedbackHelper::openOrShowAddress(
                QUrl(LocalizationUtils::getWebsiteBaseUrl(LocalizationUtils::websiteBaseUrl(), language) +
                     QStringLiteral("/pages/faq")));
        });
    faq.showsLinkIcon = true;
    addRow(std::move(faq), QStringLiteral("faqRow"));
    addRow(rowOptions(texts.contactUsTitle(), SettingsButtonType::bottom,
                      [] { FeedbackHelper::sendGenericSupportEmail(); }),
           QStringLiteral("contactUsRow"));
}

// Sets the flag and the veil together. The geometry is taken anew and the veil raised on showing,
// so that it covers the scaffold, which is a later sibling.
void SettingsScreen::setSigningOut(bool signingOut)
{
    m_signingOut = signingOut;
    m_veil->setGeometry(rect());
    m_veil->setVisible(signingOut);
    if (signingOut)
    {
        m_veil->raise();
    }
}

void SettingsScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // No layout manages the veil, so it has to follow the page's size by hand.
    m_veil->setGeometry(rect());
}

void SettingsScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
    {
        if (m_scaffold->titleLabel())
        {
            m_scaffold->titleLabel()->setText(AppLocalization::instance().settingsTitle());
        }
        // Rows and headings take their texts when they are built, so a new language needs new
        // rows. The title sits in the scaffold, outside the list, and is set separately above.
        rebuild();
    }
}

// Each way out after the flag is set must clear it again; otherwise the veil would stay and later
// calls would return at the guard.
void SettingsScreen::logOut()
{
    if (m_signingOut)
    {
        return;
    }
    AccountAnalytics::logOutTapped(appContext().analytics());
    setSigningOut(true);
    SecurityApiService* security = m_account.security;
    if (!security)
    {
        qCWarning(lcSettings) << "no account service to sign out with";
        setSigningOut(false);
        KadenzoToast::showToast(this, AppLocalization::instance().profileOfflineError());
        return;
    }
    // The sign-out runs on without the page; only its look goes with it.
    whenFinished(
        this, security->logoutUser(AccountPages::models(m_account)), [this] { setSigningOut(false); },
        [this](std::exception_ptr)
        {
            setSigningOut(false);
            KadenzoToast::showToast(this, AppLocalization::instance().profileOfflineError());
        });
}

// Flips whatever the stored user says. Going public takes effect at once; going private waits for
// the dialog. Either way the stored user changes before the server has answered, and sendPrivacy()
// does the rest.
void SettingsScreen::changePrivateAccount()
{
    if (!m_user || !m_user->user())
    {
        return;
    }
    User& user = *m_user->user();
    // Before a request, the stored value is still the server's. While one runs it may be an
    // unconfirmed choice, which must not be taken as the value to fall back to.
    if (!m_privacyRunning)
    {
        m_confirmedPrivate = isPrivate(user);
    }
    if (isPrivate(user))
    {
        user.hasPrivateProfile = 0;
        m_desiredPrivate = false;
        m_user->notifyListeners();
        sendPrivacy();
        return;
    }
    // The switch stays on until the choice is confirmed.
    if (m_publicSwitch)
    {
        m_publicSwitch->setValue(true);
    }
    // The page may be gone by the time the dialog is answered, so the callback holds a guarded
    // pointer and checks the user again.
    QPointer<SettingsScreen> self(this);
    UserActionDialog::show(this, UserAction::private_,
                           [self]
                           {
                               if (!self || !self->m_user || !self->m_user->user())
                               {
                                   return;
                               }
                               // Repeated because a request or the stored user may have changed
                               // while the dialog was open.
                               if (!self->m_privacyRunning)
                               {
                                   self->m_confirmedPrivate = isPrivate(*self->m_user->user());
                               }
                               self->m_user->user()->hasPrivateProfile = 1;
                               self->m_desiredPrivate = true;
                               self->m_user->notifyListeners();
                               self->sendPrivacy();
                           });
}

// Sends the stored private flag, not an argument, so a call always carries the latest choice. It
// can call itself again from the answer when a newer choice is still unsent.
void SettingsScreen::sendPrivacy()
{
    // A flip while a request runs is sent once that request has answered.
    if (m_privacyRunning || !m_user || !m_user->user())
    {
        return;
    }
    const bool wanted = isPrivate(*m_user->user());
    UserApiService* userApi = m_services.userApi;
    // The page's own service takes precedence; the account's is the fallback.
    if (!userApi)
    {
        userApi = m_account.userApi;
    }
    const auto fail = [this]
    {
        // The stored user shows what the server holds, and so does the
        // profile editor's next save.
        if (m_user && m_user->user() && m_confirmedPrivate)
        {
            m_user->user()->hasPrivateProfile = *m_confirmedPrivate ? 1 : 0;
            m_user->notifyListeners();
        }
        KadenzoToast::showToast(this, AppLocalization::instance().profileOfflineError());
    };
    if (!userApi)
    {
        qCWarning(lcSettings) << "no user service to change the profile's privacy with";
        fail();
        return;
    }
    UpdateUserRequest request;
    request.privateProfile = wanted;
    m_privacyRunning = true;
    const AccountModels models = AccountPages::models(m_account);
    whenFinished(
        this, userApi->updateUser(UserModels{models.user, models.drumKit, models.notes}, request),
        [this, wanted](User answer)
        {
            m_privacyRunning = false;
            // An answer without the field counts as agreement with what was sent: after sending
            // private, a missing value is read as 1.
            m_confirmedPrivate = answer.hasPrivateProfile.value_or(wanted ? 1 : 0) == 1;
            if (!m_user || !m_user->user())
            {
                return;
            }
            // The answer replaced the stored user; a flip made meanwhile wins.
            const bool current = isPrivate(*m_user->user());
            // Example: private was sent and the user went public meanwhile. The answer leaves the
            // stored value at 1 while the desired value is false, so 0 is written back here; the
            // check below then finds it differs from the confirmed true and sends public.
            if (m_desiredPrivate && *m_desiredPrivate != current)
            {
                m_user->user()->hasPrivateProfile = *m_desiredPrivate ? 1 : 0;
                m_user->notifyListeners();
            }
            if (isPrivate(*m_user->user()) != *m_confirmedPrivate)
            {
                sendPrivacy();
            }
        },
        [this, fail](std::exception_ptr)
        {
            // The flag is cleared before anything else, as sendPrivacy() would otherwise return at
            // its guard on the next flip.
            m_privacyRunning = false;
            // A failure also drops a flip made while the request ran: the choice returns to the
            // confirmed value, and fail() writes that into the stored user.
            m_desiredPrivate = m_confirmedPrivate;
            fail();
        });
}

void SettingsScreen::tutorialButtonPressed()
{
    // The guide starts without finger drumming; a guide left before its end
    // gives the user back the input they had.
    QPointer<DrumKitModel> drumKit = m_models.get<DrumKitModel>();
    // Read before the toggle below, which would otherwise hide the user's own setting.
    const bool fingerDrummingBefore = drumKit && drumKit->fingerDrummingEnabled();
    if (drumKit)
    {
        drumKit->toggleFingerDrummingWithValue(false);
    }
    QPointer<OnboardingModel> onboarding = m_models.get<OnboardingModel>();
    // The count before the guide is compared with the count after it. With 2 before, 3 afterwards
    // means it was finished and the input is left alone; still 2 means it was left early and the
    // input is restored.
    const int finishedBefore = onboarding ? onboarding->timesFinished() : 0;
    if (onboarding)
    {
        onboarding->setStartedFromSettings(true);
    }
    const auto leftEarly = [onboarding, finishedBefore]
    { return !onboarding || onboarding->timesFinished() == finishedBefore; };
    // Toggles only on a real difference. The guarded pointers matter because this can run when the
    // guide closes, after the models are gone.
    const auto restoreInput = [drumKit, fingerDrummingBefore]
    {
        if (drumKit && drumKit->fingerDrummingEnabled() != fingerDrummingBefore)
        {
            drumKit->toggleFingerDrummingWithValue(fingerDrummingBefore);
        }
    };
    // Pushes from the application's root widget if there is one, otherwise from this page.
    QWidget* root = appContext().applicationKey ? static_cast<QWidget*>(appContext().applicationKey) : this;
    Preferences* preferences = m_services.preferences;
    if (preferences)
    {
        // The marker is set before the guide is created and pushed, and cleared when it closes or
        // could not be shown.
        preferences->setBool(kTutorialFromMore, true);
    }
    const bool shown =
        KadenzoNavigator::push(root, new OnboardingScreen(m_models, m_screens, m_services.drumKits), modal(),
                               [preferences, leftEarly, restoreInput]
                               {
                                   if (preferences)
                                   {
                                       preferences->setBool(kTutorialFromMore, false);
                                   }
                                   if (leftEarly())
                                   {
                                       restoreInput();
                                   }
                               });
    // When the guide was not shown, the marker and the input are put back here.
    if (!shown)
    {
        if (preferences)
        {
            preferences->setBool(kTutorialFromMore, false);
        }
        restoreInput();
    }
}

} // namespace kadenzo
