#pragma once

#include "widgets/dialogs/dialog_card.h"

#include <functional>

namespace kadenzo
{

class KadenzoButton;

// Asks before a new homework replaces the active one: "Add" closes the
// dialog and then confirms; cancel (or a tap outside) only closes. Centred,
// 375 wide at most. UI thread.
class AddHomeworkDialog : public DialogCard
{
    Q_OBJECT
public:
    explicit AddHomeworkDialog(std::function<void()> onConfirm, QWidget* parent = nullptr);

    static bool show(QWidget* context, std::function<void()> onConfirm);

    KadenzoButton* addButton() const { return m_add; }
    KadenzoButton* cancelButton() const { return m_cancel; }

    static constexpr int kWidth = 375;
    static constexpr const char* kImage = "assets/images/learn/edit-note.png";

private:
    KadenzoButton* m_add;
    KadenzoButton* m_cancel;
};

} // namespace kadenzo
