#pragma once

#include "widgets/dialogs/dialog_card.h"

#include <functional>

namespace kadenzo
{

class KadenzoButton;

// Asks before the current profile photo is deleted: delete closes the
// dialog and then runs the action; cancel only closes. UI thread.
class DeleteConfirmationDialog : public DialogCard
{
    Q_OBJECT
public:
    explicit DeleteConfirmationDialog(std::function<void()> onDelete, QWidget* parent = nullptr);

    static bool show(QWidget* context, std::function<void()> onDelete, bool barrierDismissible = true);

    KadenzoButton* deleteButton() const { return m_delete; }
    KadenzoButton* cancelButton() const { return m_cancel; }

    static constexpr const char* kIconAsset = "assets/images/account/delete-icon.png";

private:
    std::function<void()> m_onDelete;
    KadenzoButton* m_delete;
    KadenzoButton* m_cancel;
};

} // namespace kadenzo
