/*
 * Builds the sign-up form and carries one registration through to a verified user. registerUser()
 * gathers the trimmed fields, checks consent and the form, and sends the request; setLoading() and
 * setState() then keep the button and the banner in step with the answer. A returned verification
 * id leads through verifyThenComplete() to the code page, then the profile step, and the page
 * closes only if the user model says the user is verified. ConsentRow stores no tick of its own:
 * it reports a click through its callback and the screen pushes the new state back into it.
 */
#include "screens/account/create_account_screen.h"

#include "models/requests/security_requests.h"
#include "models/state/user_model.h"
#include "screens/account/login_screen.h"
#include "screens/account/verify_account_screen.h"
#include "services/analytics/account_analytics.h"
#include "services/async_helpers.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "utils/styles/widget_resources.h"
#include "widgets/account/account_services.h"
#include "widgets/account/validation_widget.h"
#include "widgets/buttons/checkbox_text.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/buttons/link_text.h"
#include "widgets/dialogs/policy_url_launcher.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/page/asset_image_view.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
Q_LOGGING_CATEGORY(lcSignUp, "kadenzo.account.signup")

const QString kBoxSelected = QStringLiteral("assets/images/account/checkbox-selected.png");
const QString kBoxDeselected = QStringLiteral("assets/images/account/checkbox-deselected.png");
} // namespace

// The box starts with the deselected picture, which matches m_termsAccepted starting as false in
// CreateAccountScreen. Nothing here changes the picture on a click; the owner has to call
// setChecked() from its toggle callback.
ConsentRow::ConsentRow(std::function<void()> onToggle, QWidget* parent)
    : QWidget(parent), m_onToggle(std::move(onToggle)),
      m_box(new AssetImageView(kBoxDeselected, QSize(24, 24))), m_text(new CheckboxText())
{
    setObjectName(QStringLiteral("consentRow"));
    setCursor(Qt::PointingHandCursor);
    m_box->setObjectName(QStringLiteral("consentBox"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(m_box, 0, Qt::AlignTop);
    row->addWidget(m_text, 1);
    // The lambdas below outlive this constructor, so they capture the string by value. Both links
    // report the same location.
    const QString location = QString::fromLatin1(CheckboxText::kPolicyLocation);
    connect(m_text, &CheckboxText::termsOfUseRequested, this,
            [location] { PolicyUrlLauncher::openTermsOfUse(location); });
    connect(m_text, &CheckboxText::privacyPolicyRequested, this,
            [location] { PolicyUrlLauncher::openPrivacyPolicy(location); });
}

void ConsentRow::setChecked(bool checked)
{
    m_box->setAssetPath(checked ? kBoxSelected : kBoxDeselected);
}

void ConsentRow::setHasError(bool hasError)
{
    m_text->setHasError(hasError);
}

void ConsentRow::mousePressEvent(QMouseEvent* event)
{
    // Only a left press arms the toggle, and pressing another button while the left one is held
    // disarms it again. The base handler is not called, because it would ignore the event and let
    // it travel on to the parent.
    m_pressed = event->button() == Qt::LeftButton;
}

void ConsentRow::mouseReleaseEvent(QMouseEvent* event)
{
    // A press that is dragged off the row and released outside it does not toggle, so the user can
    // still back out of a click.
    const bool toggle = m_pressed && rect().contains(event->position().toPoint());
    // The flag is cleared before the callback runs, so each release needs a new press before it
    // can toggle again.
    m_pressed = false;
    if (toggle && m_onToggle)
    {
        m_onToggle();
    }
}

// The page keeps `account` as a reference, so the services must outlive it. The banner's callback
// goes through setState(), so clearing it from there also resets m_state.
CreateAccountScreen::CreateAccountScreen(const AccountServices& account, QWidget* parent)
    : AccountPage(QStringLiteral("CreateAccountScreen"), AppLocalization::instance().createAccountTitle(),
                  true, parent),
      m_account(account),
      m_banner(new ValidationWidget(ValidationState::error, [this] { setState(std::nullopt); })),
      m_consent(new ConsentRow([this] { toggleTerms(); })),
      m_button(new KadenzoButton(KadenzoButtonStyle::primary, KadenzoButtonSize::regular,
                                 AppLocalization::instance().createAccountTitle()))
{
    const AppLocalizations& texts = AppLocalization::instance();
    // Both box pictures are read now, so ticking swaps them at once.
    loadAssetImage(kBoxSelected, 2.0);
    loadAssetImage(kBoxDeselected, 2.0);
    m_banner->setObjectName(QStringLiteral("signUpBanner"));

    // The fields are created before enterMovesOn(), m_form and validateWhileTyping() receive them,
    // since the member pointers are null until then.
    KadenzoTextFieldOptions name;
    name.inputKind = KadenzoTextInput::name;
    name.label = texts.fullNameLabel();
    name.hint = texts.fullNameHint();
    name.autofocus = true;
    m_name = new KadenzoTextField(name);
    m_name->setObjectName(QStringLiteral("nameField"));

    m_email = makeEmailField(false);
    // Enter in the last field submits through registerUser(), the same path as the button, so both
    // meet the same checks and the same loading guard.
    makePasswordField(m_password, [this] { registerUser(); });
    enterMovesOn({m_name, m_email, m_password});
    m_form.add(m_name);
    m_form.add(m_email);
    m_form.add(m_password);
    validateWhileTyping({m_name, m_email, m_password}, m_autoValidate);

    m_button->setObjectName(QStringLiteral("createAccountButton"));
    m_button->setOnPressed([this] { registerUser(); });

    auto* haveAccount = new LinkText();
    haveAccount->setObjectName(QStringLiteral("haveAnAccount"));
    const QFont plain = Theme::font(Theme::TextStyle::bodyMedium);
    const QFont link = Theme::font(Theme::TextStyle::bodyMedium, 2);
    // Only the second span has an action. The separating space belongs to the plain span, so it is
    // neither styled nor clickable as part of the link.
    haveAccount->setSpans(
        {{texts.haveAnAccountTitle() + QLatin1Char(' '), plain, Theme::text, false, {}},
         {texts.logInButtonTitle(), link, Theme::accentBlue, false, [this] { logInInstead(); }}});
    haveAccount->setAlignment(Qt::AlignHCenter);

    column()->addWidget(m_banner);
    column()->addWidget(m_name);
    column()->addWidget(m_email);
    column()->addWidget(m_password);
    column()->addWidget(m_consent);
    column()->addSpacing(8);
    column()->addWidget(m_button);
    column()->addWidget(haveAccount);
    column()->addStretch();
}

// Flips the consent and clears its error on each click, also when the click takes the tick away.
// Ticking and then unticking therefore shows no error until the next registerUser() raises it
// again.
void CreateAccountScreen::toggleTerms()
{
    m_termsAccepted = !m_termsAccepted;
    m_consentError = false;
    m_consent->setChecked(m_termsAccepted);
    m_consent->setHasError(false);
}

// Runs all the checks before deciding, so one attempt can show the consent error and the field
// errors together. A request goes out only with a valid form, accepted terms, no request under way
// and a security service present.
void CreateAccountScreen::registerUser()
{
    // The first attempt switches this on and nothing in this class switches it off, so it stays
    // set after a failed or refused attempt. It is the flag handed to validateWhileTyping() in the
    // constructor.
    m_autoValidate = true;
    // Outer spaces are dropped from the password too, so " secret12 " registers as "secret12". The
    // password reset trims in the same way, and the two must agree or a password typed with outer
    // spaces would differ between them.
    const RegisterRequest request{m_email->text().trimmed(), m_password->text().trimmed(),
                                  m_name->text().trimmed()};
    if (!m_termsAccepted)
    {
        m_consentError = true;
        m_consent->setHasError(true);
    }
    // validate() is called on its own line rather than inside the condition, where a missing
    // consent placed before it would skip it. It also runs while a request is loading; only the
    // sending is held back then.
    const bool valid = m_form.validate();
    if (!valid || !m_termsAccepted || m_loading)
    {
        return;
    }
    SecurityApiService* security = m_account.security;
    // This return comes before setLoading(true), so the button is not left in its loading state
    // with no answer to end it.
    if (!security)
    {
        qCWarning(lcSignUp) << "no account service to register with";
        setState(FormValidationState::networkIssue);
        return;
    }
    // Set before the request starts, so a second press or Enter stops at the m_loading check
    // above. Both callbacks below must clear it, or the page could not register again.
    setLoading(true);
    whenFinished(
        this, security->registerUser(AccountPages::models(m_account), request),
        [this](std::optional<QString> vid)
        {
            setLoading(false);
            setState(std::nullopt);
            // No id means there is no address left to confirm, so the code page and the profile
            // step are skipped.
            if (!vid)
            {
                AccountAnalytics::accountCreated(appContext().analytics());
                return;
            }
            verifyThenComplete(*vid);
        },
        [this](std::exception_ptr error)
        {
            // A refused registration changes nothing stored.
            setLoading(false);
            // The exception is turned into a banner state, and the fields and the tick keep their
            // values for another try.
            setState(AccountPages::failureState(error));
        });
}

// Chains two pages on top of this one: the code page first, then the profile step from the code
// page's completion callback. The verified state is looked at only after both, so leaving the code
// page early does not end the sign-up here.
void CreateAccountScreen::verifyThenComplete(const QString& vid)
{
    // The callbacks run after other pages have been shown, and this page may be destroyed by then.
    // The QPointer turns null in that case, where a captured `this` would dangle.
    QPointer<CreateAccountScreen> self(this);
    PushOptions options;
    options.showModal = true;
    KadenzoNavigator::push(this, new CreateAccountVerifyScreen(m_account, vid), options,
                           [self]
                           {
                               if (!self || !self->isOpen())
                               {
                                   return;
                               }
                               // The first profile step follows, verified or not.
                               const auto afterProfile = [self]
                               {
                                   // Checked a second time because the profile step runs between
                                   // the two callbacks, and this page may be closed or destroyed
                                   // meanwhile.
                                   if (!self || !self->isOpen())
                                   {
                                       return;
                                   }
                                   // The model is read at this moment, not when the code page
                                   // closed, so a confirmation that arrived during the profile
                                   // step counts. With no user, or an unverified one, the page
                                   // stays open.
                                   const UserModel* user = AccountPages::userModel(self->m_account);
                                   if (user && user->hasVerifiedUser())
                                   {
                                       self->close();
                                   }
                               };
                               // The profile step is an optional hook. Whoever installs it has to
                               // call afterProfile when done, since that is what closes this page.
                               if (self->m_account.openProfileStep)
                               {
                                   self->m_account.openProfileStep(self, afterProfile);
                               }
                               else
                               {
                                   qCInfo(lcSignUp) << "no profile step is installed; "
                                                       "the sign-up goes on at once";
                                   afterProfile();
                               }
                           });
}

void CreateAccountScreen::logInInstead()
{
    PushOptions options;
    options.showModal = true;
    options.replace = true;
    KadenzoNavigator::push(this, new LoginScreen(m_account), options);
}

// The one place that writes m_state, so state() and the banner cannot disagree. An empty value
// means there is nothing to report.
void CreateAccountScreen::setState(std::optional<FormValidationState> state)
{
    m_state = state;
    m_banner->setState(state);
}

// Keeps the guard that registerUser() reads and the button's look together; setting only one would
// either let a second request through or leave the button showing the wrong state.
void CreateAccountScreen::setLoading(bool loading)
{
    m_loading = loading;
    m_button->setLoading(loading);
}

} // namespace kadenzo
