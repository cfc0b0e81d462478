/*
 * Runs the form that confirms an account action with a code. Each box reduces an edit to its new
 * characters, moves the focus and reports them; VerifyCodeWidget stores them by position, rewrites
 * all boxes and passes the joined code to the form. A code made up of digits submits itself, the
 * button does the same by hand, and an accepted code is followed by the action from the options.
 * The form's banners and loading marks are plain members that refresh() copies to the widgets, so
 * a member has to be changed before refresh() runs.
 */
#include "widgets/account/verify_account_widget.h"

#include "models/state/user_model.h"
#include "services/analytics/account_analytics.h"
#include "services/async_helpers.h"
#include "utils/context/app_context.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/account/account_services.h"
#include "widgets/account/validation_widget.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/buttons/link_text.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
Q_LOGGING_CATEGORY(lcVerify, "kadenzo.account.verify")

QString typeName(VerifyAccountType type)
{
    // These names go into the analytics event sent once a code is accepted.
    switch (type)
    {
    case VerifyAccountType::verifyEmail:
        return QStringLiteral("VerifyAccountType.verifyEmail");
    case VerifyAccountType::forgotPassword:
        return QStringLiteral("VerifyAccountType.forgotPassword");
    case VerifyAccountType::deleteAccount:
        return QStringLiteral("VerifyAccountType.deleteAccount");
    case VerifyAccountType::changeEmail:
        return QStringLiteral("VerifyAccountType.changeEmail");
    case VerifyAccountType::changePassword:
        return QStringLiteral("VerifyAccountType.changePassword");
    }
    return {};
}

// Only decides the layout here: these types get centred texts, with the email on a line of its
// own.
bool isChange(VerifyAccountType type)
{
    return type == VerifyAccountType::deleteAccount || type == VerifyAccountType::changeEmail ||
           type == VerifyAccountType::changePassword;
}

bool isDigit(QChar c)
{
    // Accepts ASCII digits only; QChar::isDigit() would also let the digits of other scripts
    // through.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The digits of a typed or pasted text; the box's own empty mark stays.
QString keepDigits(const QString& text)
{
    QString kept;
    for (QChar c : text)
    {
        // The mark has to stay because an edit in an empty box still contains it, and edited()
        // finds the new character by removing the box's previous text.
        if (isDigit(c) || c == kEmptyCodeBox)
        {
            kept += c;
        }
    }
    return kept;
}
} // namespace

// ---------------------------------------------------------------- one box

VerifyCodeTextField::VerifyCodeTextField(int position, std::function<void(int, const QString&)> onChanged,
                                         QWidget* parent)
    : QWidget(parent), m_position(position), m_onChanged(std::move(onChanged)), m_edit(new QLineEdit(this)),
      m_text(kEmptyCodeBox)
{
    setObjectName(QStringLiteral("codeBox%1").arg(position));
    setFixedSize(40, 64);
    m_edit->setFrame(false);
    m_edit->setAlignment(Qt::AlignCenter);
    m_edit->setInputMethodHints(Qt::ImhDigitsOnly);
    // One figure per box: every digit stands centred in the same box, so the
    // row reads as evenly as tabular figures would.
    m_edit->setFont(Theme::font(Theme::TextStyle::headlineLarge));
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: #464646; }"));
    // Leaves two units on each side for the frame that paintEvent() draws around the editor.
    m_edit->setGeometry(2, 0, 36, 64);
    m_edit->installEventFilter(this);
    m_edit->setText(m_text);
    // textEdited comes from user edits and not from setText(), so the rewriting of the boxes in
    // setBoxText() doesn't lead back into edited().
    connect(m_edit, &QLineEdit::textEdited, this, &VerifyCodeTextField::edited);
}

void VerifyCodeTextField::setNeighbours(VerifyCodeTextField* previous, VerifyCodeTextField* next)
{
    // A null neighbour marks an end of the row; edited() then gives up the focus instead of moving
    // it.
    m_previous = previous;
    m_next = next;
}

void VerifyCodeTextField::setBoxText(const QString& text)
{
    // Kept equal to the editor's text, because edited() compares the next edit with it to find out
    // what was added.
    m_text = text;
    m_edit->setText(text);
    m_edit->setCursorPosition(static_cast<int>(text.size()));
}

bool VerifyCodeTextField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::FocusIn)
    {
        // A Tab selects the whole text; the cursor belongs after the box's
        // character, once the editor has handled its focus.
        QMetaObject::invokeMethod(
            this,
            [this]
            {
                m_edit->deselect();
                m_edit->setCursorPosition(static_cast<int>(m_edit->text().size()));
            },
            Qt::QueuedConnection);
        // The focus ring is painted by this widget while the focus belongs to the editor inside
        // it, so both focus changes need a repaint here.
        update();
    }
    else if (watched == m_edit && event->type() == QEvent::FocusOut)
    {
        update();
    }
    // The event is only observed; the editor still handles it.
    return QWidget::eventFilter(watched, event);
}

void VerifyCodeTextField::edited(const QString& typed)
{
    QString text = keepDigits(typed);
    if (text == m_text)
    {
        // Only filtered characters were typed: nothing changed.
        setBoxText(m_text);
        return;
    }
    const QString previous = m_text;
    // The old character is taken out so that typing replaces it. With "1" in the box, "12" becomes
    // "2" in the first branch and "21" becomes "2" in the second. A paste over the selected "1",
    // such as "234", matches neither and stays whole.
    if (!previous.isEmpty() && !text.isEmpty())
    {
        if (text.startsWith(previous.front()))
        {
            // Typed after the old character.
            text.remove(text.indexOf(previous), previous.size());
        }
        else if (text.endsWith(previous.back()))
        {
            // Typed before it.
            const qsizetype at = text.indexOf(previous, previous.size() - 1);
            if (at >= 0)
            {
                text.remove(at, previous.size());
            }
        }
    }
    // A text that is empty here means the box's character was deleted. Since an empty box holds
    // its mark, Backspace there deletes the mark and also steps back to the previous box.
    if (!text.isEmpty())
    {
        if (m_next)
        {
            m_next->lineEdit()->setFocus(Qt::OtherFocusReason);
        }
        else
        {
            m_edit->clearFocus();
        }
    }
    else if (m_previous)
    {
        m_previous->lineEdit()->setFocus(Qt::OtherFocusReason);
    }
    else
    {
        m_edit->clearFocus();
    }
    if (m_onChanged)
    {
        // May carry several characters after a paste; VerifyCodeWidget spreads them from this
        // position on.
        m_onChanged(m_position, text);
    }
}

void VerifyCodeTextField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(m_edit->hasFocus() ? QPen(Theme::accentBlue, 1.5) : Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 5, 5);
}

// ---------------------------------------------------------------- the six boxes

VerifyCodeWidget::VerifyCodeWidget(std::function<void(const QString&)> onCode, QWidget* parent)
    : QWidget(parent), m_onCode(std::move(onCode))
{
    setObjectName(QStringLiteral("VerifyCodeWidget"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addStretch();
    VerifyCodeTextField* previous = nullptr;
    for (int position = 1; position <= kCodeLength; ++position)
    {
        // Positions count from 1 in both containers. Each box starts with its mark, so the joined
        // code has its full length from the beginning.
        m_texts.insert(position, QString(kEmptyCodeBox));
        auto* box = new VerifyCodeTextField(
            position, [this](int at, const QString& text) { verifyCodeUpdated(at, text); }, this);
        m_boxes.insert(position, box);
        row->addWidget(box);
        if (previous)
        {
            // A box can be linked only once its successor exists, so each round links the one
            // before: creating box 3 gives box 2 the neighbours 1 and 3. For box 1 the lookup at
            // position 0 finds nothing and yields null.
            previous->setNeighbours(m_boxes.value(position - 2), box);
        }
        previous = box;
    }
    // The loop leaves the last box unlinked, as no later round follows it.
    previous->setNeighbours(m_boxes.value(kCodeLength - 1), nullptr);
    row->addStretch();
}

void VerifyCodeWidget::verifyCodeUpdated(int position, const QString& text)
{
    if (text.isEmpty())
    {
        // The mark keeps the place of a deleted digit, so the later digits don't move forward in
        // code().
        m_texts[position] = QString(kEmptyCodeBox);
    }
    else
    {
        // Pasting "1234" into box 2 fills boxes 2 to 5. Characters that would go past the last box
        // are dropped.
        for (qsizetype i = 0; i < text.size() && position + i <= kCodeLength; ++i)
        {
            m_texts[position + static_cast<int>(i)] = QString(text[i]);
        }
    }
    // The edited box is rewritten too: its editor still holds the raw text, with the old character
    // or the whole paste.
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
    {
        it.value()->setBoxText(m_texts.value(it.key()));
    }
    if (m_onCode)
    {
        m_onCode(code());
    }
}

QString VerifyCodeWidget::code() const
{
    QString joined;
    for (const QString& text : m_texts)
    {
        joined += text;
    }
    return joined;
}

// ---------------------------------------------------------------- the form

VerifyAccountWidget::VerifyAccountWidget(const AccountServices& account, Options options, QWidget* parent)
    : QWidget(parent), m_account(account), m_options(std::move(options)), m_instruction(new LinkText()),
      m_errorBanner(new ValidationWidget(ValidationState::error, [this] { setError(std::nullopt); })),
      m_successBanner(new ValidationWidget(ValidationState::success, [this] { setSuccess(std::nullopt); })),
      m_bannerGap(new QWidget()),
      m_boxes(new VerifyCodeWidget([this](const QString& code) { codeChanged(code); })),
      m_verifyButton(new KadenzoButton(KadenzoButtonStyle::primary, KadenzoButtonSize::regular,
                                       AppLocalization::instance().verifyButton())),
      m_resendButton(new KadenzoButton(KadenzoButtonStyle::secondary, KadenzoButtonSize::regular,
                                       AppLocalization::instance().resendCodeButton()))
{
    setObjectName(QStringLiteral("VerifyAccountWidget"));
    const AppLocalizations& texts = AppLocalization::instance();
    const bool centred = isChange(m_options.type);
    const UserModel* user = AccountPages::userModel(m_account);
    // Without a user or an email the instruction is shown with an empty address.
    const QString email = user && user->user() ? user->user()->email.value_or(QString()) : QString();

    QFont body = Theme::font(Theme::TextStyle::bodyLarge);
    QFont strong = Theme::font(Theme::TextStyle::bodyLarge, 2);
    m_instruction->setObjectName(QStringLiteral("instruction"));
    if (centred)
    {
        m_instruction->setSpans({{texts.changeConfirmationBody(kCodeLength) + QLatin1Char('\n'),
                                  body,
                                  Theme::darkText,
                                  false,
                                  {}},
                                 {email, strong, Theme::darkText, false, {}}});
        m_instruction->setAlignment(Qt::AlignHCenter);
    }
    else
    {
        m_instruction->setSpans({{texts.checkEmailBody1(kCodeLength), body, Theme::darkText, false, {}},
                                 {email, strong, Theme::darkText, false, {}}});
    }
    auto* bullets = new LinkText();
    bullets->setObjectName(QStringLiteral("bullets"));
    bullets->setSpans({{QStringLiteral("• ") + texts.cantFindItMessage() + QStringLiteral("\n• ") +
                            texts.wrongEmailMessage(),
                        Theme::font(Theme::TextStyle::bodyMedium),
                        Theme::text,
                        false,
                        {}}});
    if (centred)
    {
        bullets->setAlignment(Qt::AlignHCenter);
    }
    m_errorBanner->setObjectName(QStringLiteral("errorBanner"));
    m_successBanner->setObjectName(QStringLiteral("successBanner"));
    m_verifyButton->setObjectName(QStringLiteral("verifyButton"));
    m_resendButton->setObjectName(QStringLiteral("resendButton"));
    m_verifyButton->setOnPressed([this] { verify(); });
    m_resendButton->setOnPressed([this] { resendCode(); });
    // Every empty box counts with its mark, also before the first change.
    m_code = m_boxes->code();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(12);
    // The widgets were created without a parent; adding them to this layout makes the form their
    // parent and owner.
    column->addWidget(m_instruction);
    column->addWidget(bullets);
    column->addWidget(m_errorBanner);
    column->addWidget(m_successBanner);
    column->addWidget(m_bannerGap);
    column->addWidget(m_boxes);
    column->addSpacing(12);
    column->addWidget(m_verifyButton);
    column->addWidget(m_resendButton);
    column->addStretch();
    // Brings the banners, the gap and the buttons in line with the initial members.
    refresh();
}

void VerifyAccountWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first showing moves the focus, so hiding and showing the form again doesn't take
    // the user back to the first box.
    if (!m_focusedOnce)
    {
        m_focusedOnce = true;
        m_boxes->box(1)->lineEdit()->setFocus(Qt::OtherFocusReason);
    }
}

void VerifyAccountWidget::codeChanged(const QString& code)
{
    m_code = code;
    // The length alone proves nothing, as empty boxes count with their marks; the digit test tells
    // whether every box is filled.
    if (code.size() == kCodeLength && std::all_of(code.begin(), code.end(), isDigit))
    {
        verify();
    }
}

void VerifyAccountWidget::verify()
{
    QPointer<VerifyAccountWidget> self(this);
    whenFinished(
        this, AccountPages::timeZone(m_account),
        [this](QString zone)
        {
            // Checked after the wait for the time zone, not before it. A completed code and a
            // press of the button may both be waiting; the first to get here sets the flag and the
            // other one leaves.
            if (m_verifying)
            {
                return;
            }
            m_verifying = true;
            refresh();
            // The code was confirmed in an earlier attempt whose action failed or has already
            // ended, so it isn't sent a second time.
            if (m_codeAccepted)
            {
                runSuccessAction();
                return;
            }
            SecurityApiService* security = m_account.security;
            if (!security)
            {
                qCWarning(lcVerify) << "no account service to confirm the code with";
                // Cleared before setError(), whose refresh() would otherwise leave the button
                // loading.
                m_verifying = false;
                setError(FormValidationState::networkIssue);
                return;
            }
            SecurityApiService::StepTwoRequest request =
                VerifyCodeRequest{m_options.vid, m_code, std::move(zone)};
            // The request is chosen by the presence of a reason, not by the type. The zone has
            // already been moved into the first request, so it is read back from there.
            if (m_options.reason)
            {
                request =
                    DeleteAccountRequest{m_options.vid, m_code, std::get<VerifyCodeRequest>(request).timeZone,
                                         *m_options.reason, m_options.explanation};
            }
            whenFinished(
                this, security->verifyCode(AccountPages::models(m_account), request, m_options.type),
                [this]
                {
                    AccountAnalytics::emailVerified(typeName(m_options.type), appContext().analytics());
                    // Set before the action starts, so that a failure of the action can be retried
                    // without the code. The button stays loading through both steps, since
                    // m_verifying is cleared only when the action ends.
                    m_codeAccepted = true;
                    runSuccessAction();
                },
                [this](std::exception_ptr error)
                {
                    // The service has reset what a refused code resets.
                    m_verifying = false;
                    // Removes an earlier success, such as the notice of a resent code, so that it
                    // doesn't stand beside the error.
                    setSuccess(std::nullopt);
                    setError(AccountPages::failureState(error));
                });
        },
        [](std::exception_ptr) {});
}

void VerifyAccountWidget::runSuccessAction()
{
    // Without an action a finished future takes its place, and the loading state is cleared on the
    // same path.
    QFuture<void> action = m_options.onSuccess ? m_options.onSuccess() : QtFuture::makeReadyFuture();
    whenFinished(
        this, action,
        [this]
        {
            m_verifying = false;
            refresh();
        },
        [this](std::exception_ptr error)
        {
            // The code stays accepted and the sign-in stays: "Verify" runs
            // just this action again.
            m_verifying = false;
            setSuccess(std::nullopt);
            setError(AccountPages::failureState(error));
        });
}

void VerifyAccountWidget::resendCode()
{
    // Resending has its own flag, so it can run while a code is being verified but not twice at
    // once.
    if (m_resending)
    {
        return;
    }
    // Recorded before the service is looked up, so the event counts requests made by the user and
    // not codes sent.
    AccountAnalytics::resendCodeRequested(appContext().analytics());
    SecurityApiService* security = m_account.security;
    if (!security)
    {
        qCWarning(lcVerify) << "no account service to resend the code with";
        setError(FormValidationState::networkIssue);
        return;
    }
    m_resending = true;
    refresh();
    whenFinished(
        this, security->resendCode(ResendCodeRequest{m_options.vid}),
        [this]
        {
            // The flag goes first, because both setters call refresh(), which copies it to the
            // button.
            m_resending = false;
            setError(std::nullopt);
            setSuccess(FormValidationState::codeResent);
        },
        [this](std::exception_ptr error)
        {
            m_resending = false;
            setSuccess(std::nullopt);
            setError(AccountPages::failureState(error));
        });
}

void VerifyAccountWidget::setError(std::optional<FormValidationState> state)
{
    // Also called without a value by the banner's close button, which is what hides the banner.
    m_error = state;
    refresh();
}

void VerifyAccountWidget::setSuccess(std::optional<FormValidationState> state)
{
    m_success = state;
    refresh();
}

void VerifyAccountWidget::refresh()
{
    m_errorBanner->setState(m_error);
    m_successBanner->setState(m_success);
    // The extra gap exists only while a banner has a state, so that the boxes don't stand lower
    // without one.
    m_bannerGap->setFixedHeight(m_error || m_success ? 12 : 0);
    m_verifyButton->setLoading(m_verifying);
    m_resendButton->setLoading(m_resending);
}

} // namespace kadenzo
