#pragma once

#include "widgets/dialogs/dialog_card.h"

#include <functional>

namespace kadenzo
{

class KadenzoButton;

// Asks before the user's own MIDI set-up of the kit is removed: "Remove"
// closes the dialog and then runs the remove callback; the cancel button
// only closes it. UI thread.
class RemovePresetConfirmationDialog : public DialogCard
{
    Q_OBJECT
public:
    explicit RemovePresetConfirmationDialog(std::function<void()> onRemove, QWidget* parent = nullptr);

    // Shows the dialog modally on the navigator that holds `context`.
    static bool show(QWidget* context, std::function<void()> onRemove);

    KadenzoButton* removeButton() const { return m_remove; }
    KadenzoButton* cancelButton() const { return m_cancel; }

    static constexpr const char* kIconAsset = "assets/images/account/delete-icon.png";

private:
    KadenzoButton* m_remove;
    KadenzoButton* m_cancel;
};

} // namespace kadenzo
