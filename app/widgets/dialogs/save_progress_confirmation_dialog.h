#pragma once

#include "widgets/dialogs/dialog_card.h"

#include <functional>

namespace kadenzo
{

class KadenzoButton;

// Invites a learner without a (verified) account to create one before the
// practice progress is lost: create account or discard, each closing the
// dialog before running its action. As wide as the window allows. UI
// thread.
class SaveProgressConfirmationDialog : public DialogCard
{
    Q_OBJECT
public:
    SaveProgressConfirmationDialog(std::function<void()> onCreateAccount, std::function<void()> onDiscard,
                                   QWidget* parent = nullptr);

    static bool show(QWidget* context, std::function<void()> onCreateAccount,
                     std::function<void()> onDiscard);

    KadenzoButton* createAccountButton() const { return m_createAccount; }
    KadenzoButton* discardButton() const { return m_discard; }

private:
    KadenzoButton* m_createAccount;
    KadenzoButton* m_discard;
};

} // namespace kadenzo
