#pragma once

#include "widgets/dialogs/dialog_card.h"

#include <functional>

namespace kadenzo
{

class KadenzoButton;

// Asks before the MIDI learn page is left without saving: confirm and
// cancel each close the dialog first and then run their callback. UI thread.
class MidiPresetConfirmationDialog : public DialogCard
{
    Q_OBJECT
public:
    MidiPresetConfirmationDialog(std::function<void()> onConfirm, std::function<void()> onCancel,
                                 QWidget* parent = nullptr);

    // Shows the dialog modally on the navigator that holds `context`.
    static bool show(QWidget* context, std::function<void()> onConfirm, std::function<void()> onCancel);

    KadenzoButton* confirmButton() const { return m_confirm; }
    KadenzoButton* cancelButton() const { return m_cancel; }

private:
    KadenzoButton* m_confirm;
    KadenzoButton* m_cancel;
};

} // namespace kadenzo
