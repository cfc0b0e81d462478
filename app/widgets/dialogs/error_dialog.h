#pragma once

#include "widgets/dialogs/dialog_card.h"

#include <functional>
#include <optional>

namespace kadenzo
{

class KadenzoButton;
class LinkText;
class StyledLabel;
class AssetImageView;
class DialogTextScrollArea;

// The kind of an error dialog; it only chooses the icon.
enum class DialogType
{
    warning,
    error,
};

// The error or warning dialog: icon, title (`oopsTitle` by default), the
// message with an optional link to the privacy notice right behind it, and
// one `cancel` button (`closeTitle` by default) that runs the action and
// then closes the dialog. The link opens the website's privacy notice and
// leaves the dialog open. In a window too low for the whole card only the
// message scrolls. UI thread.
class ErrorDialog : public DialogCard
{
    Q_OBJECT
public:
    struct Fields
    {
        DialogType type = DialogType::error;
        QString message;
        std::optional<QString> title;
        std::optional<QString> buttonText;
        bool privacyLink = false;
        std::function<void()> action;
    };

    explicit ErrorDialog(Fields fields, QWidget* parent = nullptr);

    // Shows it on the navigator of `context`.
    static bool show(QWidget* context, Fields fields, bool barrierDismissible = true);

    static QString iconAsset(DialogType type);
    // The website's privacy notice for the app's language.
    static QUrl privacyNoticeUrl();

    AssetImageView* icon() const { return m_icon; }
    StyledLabel* titleLabel() const { return m_title; }
    LinkText* message() const { return m_message; }
    DialogTextScrollArea* messageArea() const { return m_messageArea; }
    KadenzoButton* button() const { return m_button; }

private:
    Fields m_fields;
    AssetImageView* m_icon;
    StyledLabel* m_title;
    LinkText* m_message;
    DialogTextScrollArea* m_messageArea;
    KadenzoButton* m_button;
};

} // namespace kadenzo
