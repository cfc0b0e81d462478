/*
 * Builds the invitation form and runs its one request. The return key and the send button lead to
 * the same validators, whose result goes through setState() to the banner, where no value means no
 * error. Every invitation leaves through sendInvite(), which checks both fields again and lets one
 * request run at a time. It ends in a toast and a closed page, or in a banner over the untouched
 * fields.
 */
#include "screens/classroom/add_student_screen.h"

#include "models/responses/error_response.h"
#include "models/state/classroom_model.h"
#include "services/api/classroom_api_service.h"
#include "services/async_helpers.h"
#include "utils/styles/localization_extension.h"
#include "utils/styles/theme.h"
#include "widgets/account/validation_widget.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/buttons/tap_area.h"
#include "widgets/feedback/kadenzo_toast.h"
#include "widgets/inputs/account_rules.h"
#include "widgets/inputs/kadenzo_text_field.h"
#include "widgets/navigation/navigator.h"
#include "widgets/page/page_scaffold.h"
#include "widgets/page/profile_widget.h"
#include "widgets/page/styled_label.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace kadenzo
{

namespace
{
// The whole row takes the tap, so touching the title also puts the cursor into the field.
QWidget* fieldRow(const QString& title, KadenzoTextField* field)
{
    auto* row = new ProfileWidget(title, field, false);
    return new TapArea(row, [field] { field->lineEdit()->setFocus(Qt::MouseFocusReason); });
}
} // namespace

AddStudentScreen::AddStudentScreen(ClassroomModel* classroom, QWidget* parent)
    : QWidget(parent), m_classroom(classroom)
{
    setObjectName(QStringLiteral("AddStudentScreen"));
    const AppLocalizations& texts = localizations(this);
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(12);

    m_banner = new ValidationWidget(ValidationState::error, [this] { setState(std::nullopt); });
    column->addWidget(m_banner);

    KadenzoTextFieldOptions name;
    name.hint = texts.nameLabel();
    name.inputKind = KadenzoTextInput::name;
    name.fieldStyle = TextFieldStyle::inlineEnd;
    m_name = new KadenzoTextField(name);
    m_name->setObjectName(QStringLiteral("nameField"));
    column->addWidget(fieldRow(texts.nameLabel(), m_name));

    // Starts as a copy of the name's options, so the inline style carries over and only the hint
    // and the input kind differ.
    KadenzoTextFieldOptions email = name;
    email.hint = texts.emailHint();
    email.inputKind = KadenzoTextInput::email;
    m_email = new KadenzoTextField(email);
    m_email->setObjectName(QStringLiteral("emailField"));
    column->addWidget(fieldRow(texts.emailLabel(), m_email));

    // Return in the name field only checks the name; it sends nothing. A valid name gives no
    // state, which also takes away an error the banner still shows from the other field.
    connect(m_name->lineEdit(), &QLineEdit::returnPressed, this,
            [this]
            {
                m_name->lineEdit()->clearFocus();
                setState(KadenzoTextInputExtension::validator(KadenzoTextInput::name, m_name->text()));
            });
    connect(m_email->lineEdit(), &QLineEdit::returnPressed, this, &AddStudentScreen::emailFinished);

    auto* note = new StyledLabel(Theme::TextStyle::bodyMedium);
    note->setText(
        QStringLiteral("The student profile will be activated once the student accepts the invitation, "
                       "and you will be able to view their information."));
    column->addWidget(note);
    column->addSpacing(12);
    m_send = new KadenzoButton(KadenzoButtonStyle::primary, KadenzoButtonSize::regular,
                               QStringLiteral("Send Invite"));
    m_send->setObjectName(QStringLiteral("sendInviteButton"));
    m_send->setOnPressed([this] { sendInvite(); });
    column->addWidget(m_send);
    column->addStretch();

    PageScaffoldOptions options;
    options.title = QStringLiteral("Add Student");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PageScaffold(body, options));
}

void AddStudentScreen::setState(std::optional<FormValidationState> state)
{
    m_banner->setState(state);
}

// Checks the address before sendInvite() checks the name. With both fields wrong, return here
// reports the e-mail address, while the button reports the name.
void AddStudentScreen::emailFinished()
{
    m_email->lineEdit()->clearFocus();
    const auto state = KadenzoTextInputExtension::validator(KadenzoTextInput::email, m_email->text());
    setState(state);
    if (!state)
    {
        sendInvite();
    }
}

void AddStudentScreen::sendInvite()
{
    // Return in the e-mail field can get here while a request is running, so the flag is needed
    // besides the button's loading look.
    if (m_sending)
    {
        return;
    }
    const QString name = m_name->text();
    const QString email = m_email->text();
    // The validators see the text as typed; spaces at the ends are trimmed only for the request
    // and the toast.
    if (const auto state = KadenzoTextInputExtension::validator(KadenzoTextInput::name, name))
    {
        setState(state);
        return;
    }
    if (const auto state = KadenzoTextInputExtension::validator(KadenzoTextInput::email, email))
    {
        setState(state);
        return;
    }
    setState(std::nullopt);
    // The pointer turns null when the model is destroyed. This is checked before m_sending is set,
    // so the form stays usable.
    if (!m_classroom)
    {
        setState(FormValidationState::networkIssue);
        return;
    }
    // Both handlers below must clear the flag and the loading look, or the form could not send
    // again.
    m_sending = true;
    m_send->setLoading(true);
    whenFinished(
        this, m_classroom->inviteStudent({name.trimmed(), email.trimmed()}),
        [this, name]
        {
            m_sending = false;
            m_send->setLoading(false);
            KadenzoToast::showToastWithDescription(this, name.trimmed() + QStringLiteral(" Invited"), {});
            // The pop comes last because it may take this page away. Without a navigator the page
            // stays open under the toast.
            if (Navigator* navigator = Navigator::of(this))
            {
                navigator->pop();
            }
        },
        [this](std::exception_ptr error)
        {
            m_sending = false;
            m_send->setLoading(false);
            // Rethrown to sort the error by its type. A response that carries a state shows that
            // state; one without it, or any other exception, shows as a network issue.
            try
            {
                std::rethrow_exception(error);
            }
            catch (const ErrorResponse& response)
            {
                setState(response.state().value_or(FormValidationState::networkIssue));
            }
            catch (...)
            {
                setState(FormValidationState::networkIssue);
            }
        });
}

} // namespace kadenzo
