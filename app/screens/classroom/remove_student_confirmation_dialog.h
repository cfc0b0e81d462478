#pragma once

#include "widgets/dialogs/dialog_card.h"

#include <functional>

namespace kadenzo
{

class KadenzoButton;
class StyledLabel;

// Asks before a student, or an open invitation, leaves the classroom:
// "Remove" closes the dialog and then confirms; cancel only closes.
// Centred, 375 wide. UI thread.
class RemoveStudentConfirmationDialog : public DialogCard
{
    Q_OBJECT
public:
    RemoveStudentConfirmationDialog(std::function<void()> onConfirm, bool accepted,
                                    QWidget* parent = nullptr);

    static bool show(QWidget* context, std::function<void()> onConfirm, bool accepted);

    StyledLabel* titleLabel() const { return m_title; }
    KadenzoButton* removeButton() const { return m_remove; }
    KadenzoButton* cancelButton() const { return m_cancel; }

    static constexpr int kWidth = 375;

private:
    StyledLabel* m_title;
    KadenzoButton* m_remove;
    KadenzoButton* m_cancel;
};

} // namespace kadenzo
