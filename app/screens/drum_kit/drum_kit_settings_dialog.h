#pragma once

#include "widgets/dialogs/dialog_card.h"

#include <functional>

namespace kadenzo
{

class KadenzoButton;

// Asks whether a kit setting just changed shall go to every kit: "Apply to
// all" above "Only this drum kit". Each button first closes the dialog and
// then runs its action; closing it any other way (Escape, the barrier) runs
// neither. UI thread.
class DrumKitSettingsDialog : public DialogCard
{
    Q_OBJECT
public:
    DrumKitSettingsDialog(std::function<void()> applyToAll, std::function<void()> onlyThisKit,
                          QWidget* parent = nullptr);

    // Shows the dialog over the whole app (the root navigator, else the
    // navigator of `context`); `closed` runs when it has gone, whichever way.
    static bool show(QWidget* context, std::function<void()> applyToAll, std::function<void()> onlyThisKit,
                     Navigator::Closed closed);
    // The same for a settings page the user leaves: once the dialog has
    // gone, whichever way, `page` is popped if it is still the top page of
    // its navigator.
    static bool showOnLeaving(QWidget* page, std::function<void()> applyToAll,
                              std::function<void()> onlyThisKit);

    KadenzoButton* applyToAllButton() const { return m_applyToAll; }
    KadenzoButton* onlyThisKitButton() const { return m_onlyThisKit; }

private:
    void closeThenRun(const std::function<void()>& action);

    KadenzoButton* m_applyToAll;
    KadenzoButton* m_onlyThisKit;
};

} // namespace kadenzo
