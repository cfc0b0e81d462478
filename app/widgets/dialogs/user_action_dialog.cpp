/*
 * Maps each user action to its texts and icon, and builds a confirmation card from them: title,
 * icon, description, confirm and cancel. The mapping functions build on one another, the dialog
 * title using the button label and the icon path using the name. Confirm runs the caller's
 * callback while the dialog is still open and closes it afterwards.
 */
#include "widgets/dialogs/user_action_dialog.h"

#include "utils/styles/localization_extension.h"
#include "widgets/buttons/kadenzo_button.h"
#include "widgets/dialogs/dialog_parts.h"
#include "widgets/page/asset_image_view.h"
#include "widgets/page/styled_label.h"

#include <QPointer>
#include <QVBoxLayout>

namespace kadenzo
{

namespace UserActionContext
{

QString title(UserAction action)
{
    const AppLocalizations& texts = AppLocalization::instance();
    switch (action)
    {
    case UserAction::block:
        return texts.block();
    case UserAction::mute:
        return texts.mute();
    case UserAction::private_:
        // Making the account private has no label of its own here, so the button gets the general
        // confirm text.
        return texts.confirmTitle();
    }
    // Reached only by a value outside the enum. Leaving out a default case lets compilers that
    // check enum switches warn about a new enumerator.
    return {};
}

QString description(UserAction action)
{
    const AppLocalizations& texts = AppLocalization::instance();
    switch (action)
    {
    case UserAction::block:
        return texts.blockActionConfirmation();
    case UserAction::mute:
        return texts.muteActionConfirmation();
    case UserAction::private_:
        return texts.privateProfileActionConfirmation();
    }
    return {};
}

// Block and mute put their label into a shared title pattern. Private needs its own title, because
// title() would supply only the confirm text.
QString dialogTitle(UserAction action)
{
    const AppLocalizations& texts = AppLocalization::instance();
    return action == UserAction::private_ ? texts.switchPrivateAccountTitle()
                                          : texts.profileActionTitle(title(action));
}

// Not localized, because iconAsset() builds a file path from it; renaming a value means renaming
// the image.
QString name(UserAction action)
{
    switch (action)
    {
    case UserAction::block:
        return QStringLiteral("block");
    case UserAction::mute:
        return QStringLiteral("mute");
    case UserAction::private_:
        return QStringLiteral("private");
    }
    return {};
}

QString iconAsset(UserAction action)
{
    // Mute gives "assets/images/profile/mute-big-icon.png".
    return QStringLiteral("assets/images/profile/") + name(action) + QStringLiteral("-big-icon.png");
}

} // namespace UserActionContext

UserActionDialog::UserActionDialog(UserAction action, std::function<void()> onConfirm, QWidget* parent)
    : DialogCard(new QWidget, kMaximumWidth, parent), m_onConfirm(std::move(onConfirm))
{
    setObjectName(QStringLiteral("userActionDialog"));
    QWidget* body = content();
    QVBoxLayout* column = DialogParts::column(body);
    m_title = DialogParts::title(UserActionContext::dialogTitle(action), body);
    column->addWidget(m_title);
    column->addWidget(new AssetImageView(UserActionContext::iconAsset(action), QSize(50, 50), body), 0,
                      Qt::AlignHCenter);
    column->addWidget(DialogParts::text(UserActionContext::description(action), body));

    m_confirm = new KadenzoButton(KadenzoButtonStyle::primary, KadenzoButtonSize::small,
                                  UserActionContext::title(action), body);
    m_confirm->setObjectName(QStringLiteral("confirmButton"));
    m_confirm->setOnPressed(
        [this]
        {
            // The callback may destroy the dialog; the guarded pointer then turns null and the
            // close is skipped.
            QPointer<UserActionDialog> self(this);
            if (m_onConfirm)
            {
                // Runs from a copy, so the function stays alive even if the callback destroys the
                // dialog and m_onConfirm with it.
                const std::function<void()> confirm = m_onConfirm;
                confirm();
            }
            if (self)
            {
                KadenzoDialog::close(this);
            }
        });
    DialogParts::addButton(column, m_confirm);

    m_cancel = new KadenzoButton(KadenzoButtonStyle::secondary, KadenzoButtonSize::small,
                                 AppLocalization::instance().cancelTitle(), body);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    // Never touches m_onConfirm, so cancelling has no effect beyond closing.
    m_cancel->setOnPressed([this] { KadenzoDialog::close(this); });
    DialogParts::addButton(column, m_cancel);
}

bool UserActionDialog::show(QWidget* context, UserAction action, std::function<void()> onConfirm,
                            bool barrierDismissible)
{
    // Only the barrier follows the parameter; the other options keep their defaults.
    DialogShowOptions options;
    options.barrierDismissible = barrierDismissible;
    return KadenzoDialog::show(context, new UserActionDialog(action, std::move(onConfirm)), options);
}

} // namespace kadenzo
