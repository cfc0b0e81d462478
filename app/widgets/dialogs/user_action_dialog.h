#pragma once

#include "widgets/dialogs/dialog_card.h"

#include <functional>

namespace kadenzo
{

class KadenzoButton;
class StyledLabel;

// What a user action dialog confirms, in index order.
enum class UserAction
{
    block,
    mute,
    private_, // "private"
};

// The texts of a UserAction from the root's text table.
namespace UserActionContext
{
// The confirm button's text: the block or mute label, or `confirmTitle`.
QString title(UserAction action);
QString description(UserAction action);
// The dialog's title: `profileActionTitle` with the label, or
// `switchPrivateAccountTitle`.
QString dialogTitle(UserAction action);
// "block", "mute", "private".
QString name(UserAction action);
// "assets/images/profile/<name>-big-icon.png".
QString iconAsset(UserAction action);
} // namespace UserActionContext

// Confirms blocking or muting a profile, or making the account private:
// confirm runs the callback and then closes; cancel only closes. At most
// 500 wide. Its texts come from the root's table. UI thread.
class UserActionDialog : public DialogCard
{
    Q_OBJECT
public:
    UserActionDialog(UserAction action, std::function<void()> onConfirm, QWidget* parent = nullptr);

    static bool show(QWidget* context, UserAction action, std::function<void()> onConfirm,
                     bool barrierDismissible = true);

    StyledLabel* titleLabel() const { return m_title; }
    KadenzoButton* confirmButton() const { return m_confirm; }
    KadenzoButton* cancelButton() const { return m_cancel; }

private:
    std::function<void()> m_onConfirm;
    StyledLabel* m_title;
    KadenzoButton* m_confirm;
    KadenzoButton* m_cancel;
};

} // namespace kadenzo
