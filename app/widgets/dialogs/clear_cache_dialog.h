#pragma once

#include "widgets/dialogs/dialog_card.h"

#include <functional>

namespace kadenzo
{

class KadenzoButton;
class StyledLabel;

// Asks before the stored songs are deleted, naming their size: "Confirm"
// and the cancel button each close the dialog first and then run their
// callback. UI thread.
class ClearCacheDialog : public DialogCard
{
    Q_OBJECT
public:
    ClearCacheDialog(std::function<void()> onConfirm, std::function<void()> onCancel, const QString& sizeText,
                     QWidget* parent = nullptr);

    StyledLabel* questionLabel() const { return m_question; }
    KadenzoButton* confirmButton() const { return m_confirm; }
    KadenzoButton* cancelButton() const { return m_cancel; }

private:
    StyledLabel* m_question;
    KadenzoButton* m_confirm;
    KadenzoButton* m_cancel;
};

} // namespace kadenzo
