#pragma once

#include "models/enums/form_validation_state.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace kadenzo
{

class ClassroomModel;
class KadenzoButton;
class KadenzoTextField;
class ValidationWidget;

// The invitation form: a name and an e-mail address, checked in that
// order; the invitation goes once both are valid (from "Send Invite" or on
// finishing a valid e-mail field). On success a toast names the invited
// student and the page closes; a refused invitation shows its reason in the
// banner and keeps what was typed. UI thread.
class AddStudentScreen : public QWidget
{
    Q_OBJECT
public:
    explicit AddStudentScreen(ClassroomModel* classroom, QWidget* parent = nullptr);

    KadenzoTextField* nameField() const { return m_name; }
    KadenzoTextField* emailField() const { return m_email; }
    KadenzoButton* sendButton() const { return m_send; }
    ValidationWidget* banner() const { return m_banner; }

    // Validates both fields and sends the invitation when they pass.
    void sendInvite();

private:
    void setState(std::optional<FormValidationState> state);
    void emailFinished();

    QPointer<ClassroomModel> m_classroom;
    KadenzoTextField* m_name;
    KadenzoTextField* m_email;
    KadenzoButton* m_send;
    ValidationWidget* m_banner;
    bool m_sending = false;
};

} // namespace kadenzo
