/*
 * Hosts the form that takes the mailed code and finishes the account change once the code is
 * accepted. The form calls confirmed() through its onSuccess option and gets a future that ends
 * with the reset of the user state. After a successful reset the page replaces itself, and
 * whatever is stacked above the root, with the completion page.
 */
#include "screens/account_settings/edit_account_verify_screen.h"

#include "screens/account_settings/edit_account_complete_screen.h"
#include "services/async_helpers.h"
#include "utils/styles/localization_extension.h"
#include "widgets/account/account_services.h"
#include "widgets/account/verify_account_widget.h"
#include "widgets/navigation/kadenzo_navigator.h"
#include "widgets/navigation/navigator.h"

#include <QPointer>
#include <QVBoxLayout>

#include <stdexcept>

namespace kadenzo
{

EditAccountVerifyScreen::EditAccountVerifyScreen(ModelRegistry& models, const AccountServices& account,
                                                 const QString& vid, EditProfileType type,
                                                 std::optional<QString> reason,
                                                 std::optional<QString> explanation, QWidget* parent)
    : AccountPage(QStringLiteral("EditAccountVerifyScreen"), AppLocalization::instance().verifyRequestTitle(),
                  false, true, parent),
      m_models(models), m_account(account), m_type(type)
{
    VerifyAccountWidget::Options options;
    options.vid = vid;
    options.type = verifyType(type);
    options.reason = std::move(reason);
    options.explanation = std::move(explanation);
    options.onSuccess = [this] { return confirmed(); };
    m_form = new VerifyAccountWidget(m_account, std::move(options));
    column()->setContentsMargins(16, 0, 16, 16);
    column()->addWidget(m_form);
    column()->addStretch();
}

// The future fails if the reset is missing or fails, and in both cases this page stays where it
// is.
QFuture<void> EditAccountVerifyScreen::confirmed()
{
    const auto& reset = m_account.clearUserState;
    if (!reset)
    {
        return failedFuture<void>(std::make_exception_ptr(std::logic_error("no sign-out reset")));
    }
    Completer<void> done;
    // The page may be gone when the reset ends. The handler therefore holds a QPointer, which
    // turns null with the page, and its own copies of all it needs to build the next one.
    QPointer<EditAccountVerifyScreen> self(this);
    const EditProfileType type = m_type;
    ModelRegistry* models = &m_models;
    const AccountServices* account = &m_account;
    whenFinished(
        unowned, reset(AccountPages::models(m_account)),
        [self, type, models, account, done]
        {
            // Completed before the checks below, so the form's future also ends when one of them
            // returns early.
            done.complete();
            if (!self || !self->isOpen())
            {
                return;
            }
            Navigator* navigator = Navigator::of(self);
            if (!navigator)
            {
                return;
            }
            // From here on only the copied values are used, as the pop takes this page off the
            // stack too.
            navigator->popToFirst();
            PushOptions options;
            options.refusesBack = true;
            navigator->push(new EditAccountCompleteScreen(*models, *account, type), options);
        },
        [done](std::exception_ptr error) { done.fail(error); });
    return done.future();
}

} // namespace kadenzo
