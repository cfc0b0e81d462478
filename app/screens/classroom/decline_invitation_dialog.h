#pragma once

#include "widgets/dialogs/dialog_card.h"

#include <functional>

namespace kadenzo
{

class KadenzoButton;

// Asks before an invitation to a classroom is declined: "Decline" closes
// the dialog and then confirms; cancel only closes. 375 wide at most. UI thread.
class DeclineInvitationDialog : public DialogCard
{
    Q_OBJECT
public:
    DeclineInvitationDialog(std::function<void()> onConfirm, QWidget* parent = nullptr);

    static bool show(QWidget* context, std::function<void()> onConfirm);

    KadenzoButton* declineButton() const { return m_decline; }
    KadenzoButton* cancelButton() const { return m_cancel; }

    static constexpr int kWidth = 375;

private:
    KadenzoButton* m_decline;
    KadenzoButton* m_cancel;
};

} // namespace kadenzo
