#pragma once

#include "widgets/dialogs/dialog_card.h"

#include <functional>

namespace kadenzo
{

class KadenzoButton;

// Asks before an active homework is removed: "Remove" closes the dialog and
// then confirms; cancel (or a tap outside) only closes. `closed` runs once
// the dialog has gone either way. Centred, 375 wide at most. UI thread.
class RemoveHomeworkDialog : public DialogCard
{
    Q_OBJECT
public:
    explicit RemoveHomeworkDialog(std::function<void()> onConfirm, QWidget* parent = nullptr);

    static bool show(QWidget* context, std::function<void()> onConfirm, std::function<void()> closed = {});

    KadenzoButton* removeButton() const { return m_remove; }
    KadenzoButton* cancelButton() const { return m_cancel; }

    static constexpr int kWidth = 375;

private:
    KadenzoButton* m_remove;
    KadenzoButton* m_cancel;
};

} // namespace kadenzo
