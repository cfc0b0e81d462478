#pragma once

#include "widgets/dialogs/dialog_card.h"

#include <functional>

namespace kadenzo
{

class KadenzoButton;
class StyledLabel;

// Asks before the learner's guided-path progress of a song is cleared:
// reset or keep, each closing the dialog before running its action. UI
// thread.
class ResetProgressConfirmationDialog : public DialogCard
{
    Q_OBJECT
public:
    ResetProgressConfirmationDialog(std::function<void()> onKeep, std::function<void()> onReset,
                                    QWidget* parent = nullptr);

    static bool show(QWidget* context, std::function<void()> onKeep, std::function<void()> onReset);

    StyledLabel* titleLabel() const { return m_title; }
    KadenzoButton* resetButton() const { return m_reset; }
    KadenzoButton* keepButton() const { return m_keep; }

private:
    StyledLabel* m_title;
    KadenzoButton* m_reset;
    KadenzoButton* m_keep;
};

} // namespace kadenzo
