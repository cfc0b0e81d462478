#pragma once

#include "models/enums/delete_account_reason.h"
#include "models/enums/form_validation_state.h"
#include "screens/account/account_page.h"

#include <QList>

#include <optional>

class QVBoxLayout;

namespace kadenzo
{

class KadenzoButton;
class KadenzoTextField;
class ModelRegistry;
struct AccountServices;
class ValidationWidget;

// The deletion page: the reason (an explanation for two of them, help for
// technical problems), what deletion means, and the button that starts it.
// Step 1 signs the user out on this device as soon as the server accepts
// it; the code page then opens above. The reasons and the field are frozen
// while step 1 runs. UI thread.
class DeleteAccountScreen : public AccountPage
{
    Q_OBJECT
public:
    DeleteAccountScreen(ModelRegistry& models, const AccountServices& account, QWidget* parent = nullptr);

    void selectReason(DeleteAccountReason reason);
    void deleteAccount();

    const std::optional<DeleteAccountReason>& reason() const { return m_reason; }
    const std::optional<QString>& explanation() const { return m_explanation; }
    bool isLoading() const { return m_loading; }
    const std::optional<FormValidationState>& state() const { return m_state; }
    // The reason rows, in the reasons' order.
    const QList<QWidget*>& reasonRows() const { return m_rows; }
    KadenzoTextField* explanationField() const { return m_field; }
    QWidget* technicalHelp() const { return m_help; }
    QWidget* confirmation() const { return m_confirmation; }
    KadenzoButton* deleteButton() const { return m_button; }
    ValidationWidget* banner() const { return m_banner; }

private:
    void refresh();
    void setState(std::optional<FormValidationState> state);

    ModelRegistry& m_models;
    const AccountServices& m_account;
    QList<QWidget*> m_rows;
    QWidget* m_fieldBox;
    KadenzoTextField* m_field;
    QWidget* m_help;
    QWidget* m_confirmation;
    ValidationWidget* m_banner;
    KadenzoButton* m_button;
    std::optional<DeleteAccountReason> m_reason;
    std::optional<QString> m_explanation;
    bool m_loading = false;
    std::optional<FormValidationState> m_state;
};

} // namespace kadenzo
